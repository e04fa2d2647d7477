#include "tools/import/csvfeed.h"

#include <cstring>

namespace {

constexpr size_t HEADLIMIT = 65536; // a first line longer than this decides on what it holds

int isfieldspace(unsigned char c) {
    return c == CSV_SPACE ? 1 : 0;
}

void onfield(void* text, size_t size, void* user) {
    csvfeed* feed = static_cast<csvfeed*>(user);
    if (feed->count == 0) {
        feed->recordline = feed->line;
    }
    if (feed->count < IMPORTMAXFIELDS) {
        std::string& field = feed->fields[static_cast<size_t>(feed->count)];
        field.assign(text != nullptr ? static_cast<const char*>(text) : "", size);
    }
    if (feed->count < INT32_MAX) {
        ++feed->count;
    }
}

void onrecordend(int, void* user) {
    csvfeed* feed = static_cast<csvfeed*>(user);
    if (feed->stop == 0 && feed->count > 0) {
        feed->onrecord(feed->user, *feed);
    }
    feed->count = 0;
}

int32_t parse(csvfeed* feed, const uint8_t* data, size_t size) {
    // Line by line, so that every record knows its line.
    while (size > 0 && feed->stop == 0) {
        const void* newline = std::memchr(data, '\n', size);
        const size_t chunk =
            newline != nullptr
                ? static_cast<size_t>(static_cast<const uint8_t*>(newline) - data) + 1
                : size;
        if (csv_parse(&feed->parser, data, chunk, onfield, onrecordend, feed) != chunk) {
            feed->failed = 1;
            return -1;
        }
        if (newline != nullptr) {
            ++feed->line;
        }
        data += chunk;
        size -= chunk;
    }
    return 0;
}

void start(csvfeed* feed, char delimiter) {
    csv_init(&feed->parser, 0);
    csv_set_delim(&feed->parser, static_cast<unsigned char>(delimiter));
    csv_set_space_func(&feed->parser, isfieldspace);
    feed->delimiter = delimiter;
    feed->started = 1;
}

int32_t flushhead(csvfeed* feed) {
    start(feed, detectdelimiter(feed->head));
    std::string head;
    head.swap(feed->head);
    return parse(feed, reinterpret_cast<const uint8_t*>(head.data()), head.size());
}

} // namespace

char detectdelimiter(std::string_view firstline) {
    if (firstline.find('\t') != std::string_view::npos) {
        return '\t';
    }
    if (firstline.find(';') != std::string_view::npos) {
        return ';';
    }
    return ',';
}

void csvbegin(csvfeed* feed, char delimiter, csvrecordfn onrecord, void* user) {
    feed->onrecord = onrecord;
    feed->user = user;
    if (delimiter != 0) {
        start(feed, delimiter);
    }
}

int32_t csvfeedbytes(csvfeed* feed, const uint8_t* data, size_t size) {
    if (feed->started == 0) {
        const void* newline = std::memchr(data, '\n', size);
        const size_t take =
            newline != nullptr
                ? static_cast<size_t>(static_cast<const uint8_t*>(newline) - data) + 1
                : size;
        feed->head.append(reinterpret_cast<const char*>(data), take);
        data += take;
        size -= take;
        if (newline == nullptr && feed->head.size() < HEADLIMIT) {
            return 0;
        }
        if (flushhead(feed) != 0) {
            return -1;
        }
    }
    return parse(feed, data, size);
}

int32_t csvend(csvfeed* feed) {
    int32_t result = 0;
    if (feed->started == 0) {
        result = flushhead(feed);
    }
    if (csv_fini(&feed->parser, onfield, onrecordend, feed) != 0) {
        feed->failed = 1;
        result = -1;
    }
    csv_free(&feed->parser);
    feed->started = 0;
    return result;
}
