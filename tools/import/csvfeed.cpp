#include "tools/import/csvfeed.h"

#include <cstring>

namespace {

constexpr size_t HEADLIMIT = 65536; // first lines longer than this decide on what they hold
constexpr int32_t HEADLINES = 16;   // lines looked at for the delimiter
constexpr std::array<uint8_t, 3> BOM = {0xEF, 0xBB, 0xBF};
constexpr int32_t BOMDECIDED = 3;

int isfieldspace(unsigned char c) {
    return c == CSV_SPACE ? 1 : 0;
}

// Each byte a character of ISO 8859-1, written in UTF-8.
void latin1toutf8(const char* bytes, size_t size, std::string* out) {
    out->clear();
    for (size_t i = 0; i < size; ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            out->push_back(static_cast<char>(c));
        } else {
            out->push_back(static_cast<char>(0xC0 | (c >> 6)));
            out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
}

void onfield(void* text, size_t size, void* user) {
    csvfeed* feed = static_cast<csvfeed*>(user);
    if (feed->stop != 0) {
        return;
    }
    if (feed->count == 0) {
        feed->recordline = feed->line;
    }
    if (feed->count < IMPORTMAXFIELDS) {
        std::string& field = feed->fields[static_cast<size_t>(feed->count)];
        const char* bytes = text != nullptr ? static_cast<const char*>(text) : "";
        if (feed->latin1 != 0) {
            latin1toutf8(bytes, size, &field);
        } else {
            field.assign(bytes, size);
        }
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
    feed->rowbytes = 0;
}

// The bytes up to and including the first line end (LF or CR), or all of them.
size_t lineend(const uint8_t* data, size_t size, bool* ended) {
    const void* lf = std::memchr(data, '\n', size);
    const size_t upto =
        lf != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(lf) - data) : size;
    const void* cr = std::memchr(data, '\r', upto);
    const size_t at =
        cr != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(cr) - data) : upto;
    *ended = at < size;
    return *ended ? at + 1 : size;
}

// Spaces and line ends only: between records libcsv skips these without holding them.
bool blank(const uint8_t* data, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        if (data[i] != ' ' && data[i] != '\r' && data[i] != '\n') {
            return false;
        }
    }
    return true;
}

void start(csvfeed* feed, char delimiter) {
    csv_init(&feed->parser, 0);
    csv_set_delim(&feed->parser, static_cast<unsigned char>(delimiter));
    csv_set_space_func(&feed->parser, isfieldspace);
    feed->delimiter = delimiter;
    feed->started = 1;
}

// Forgets the record being read (a fresh parser lets go of its buffer) and reports it.
void droprow(csvfeed* feed) {
    csv_free(&feed->parser);
    start(feed, feed->delimiter);
    feed->count = 0;
    feed->rowbytes = 0;
    if (feed->onlong != nullptr) {
        feed->onlong(feed->user, feed->rowline);
    }
}

// A whole line at a record's start, without a quote, with a delimiter that is not a space: its
// fields are what libcsv would give (the spaces around each dropped), found without libcsv's
// call per byte.
bool plainline(const csvfeed* feed, const uint8_t* data, size_t size, bool ended) {
    return ended && feed->rowbytes == 0 && feed->delimiter != ' ' &&
           std::memchr(data, '"', size) == nullptr;
}

// Splits such a line (its line end last) into fields and ends the record.
void splitline(csvfeed* feed, const uint8_t* data, size_t size) {
    const uint8_t delimiter = static_cast<uint8_t>(feed->delimiter);
    const size_t length = size - 1;
    size_t at = 0;
    while (true) {
        while (at < length && data[at] == ' ') {
            ++at;
        }
        const void* next = std::memchr(data + at, delimiter, length - at);
        const size_t end = next != nullptr
                               ? static_cast<size_t>(static_cast<const uint8_t*>(next) - data)
                               : length;
        size_t last = end;
        while (last > at && data[last - 1] == ' ') {
            --last;
        }
        onfield(const_cast<uint8_t*>(data + at), last - at, feed);
        if (next == nullptr) {
            break;
        }
        at = end + 1;
    }
    onrecordend(data[length], feed);
}

int32_t parse(csvfeed* feed, const uint8_t* data, size_t size) {
    // Line by line, so that every record knows its line and one too long is caught before
    // libcsv holds it.
    while (size > 0 && feed->stop == 0) {
        bool ended = false;
        const size_t chunk = lineend(data, size, &ended);
        if (feed->skipping != 0) {
            feed->skipping = ended ? 0 : 1;
        } else {
            const bool between = feed->rowbytes == 0 && blank(data, chunk);
            if (feed->rowbytes == 0) {
                feed->rowline = feed->line;
            }
            if (!between && feed->rowbytes + chunk > CSVMAXROW) {
                droprow(feed);
                feed->skipping = ended ? 0 : 1;
            } else if (between && feed->delimiter != ' ') {
                // Spaces and line ends between records: libcsv would pass over them.
            } else if (plainline(feed, data, chunk, ended)) {
                splitline(feed, data, chunk);
            } else {
                feed->rowbytes += between ? 0 : chunk;
                if (csv_parse(&feed->parser, data, chunk, onfield, onrecordend, feed) != chunk) {
                    feed->failed = 1;
                    return -1;
                }
            }
        }
        if (ended && data[chunk - 1] == '\n') {
            ++feed->line;
        }
        data += chunk;
        size -= chunk;
    }
    return 0;
}

int32_t flushhead(csvfeed* feed) {
    start(feed, feed->delimiter != 0 ? feed->delimiter : detectdelimiter(feed->head));
    feed->latin1 = validutf8(feed->head) ? 0 : 1;
    std::string head;
    head.swap(feed->head);
    return parse(feed, reinterpret_cast<const uint8_t*>(head.data()), head.size());
}

} // namespace

bool validutf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        size_t more = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
        } else {
            return false;
        }
        if (i + more >= text.size()) {
            return true; // cut at the end of the lines looked at
        }
        for (size_t k = 1; k <= more; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += more + 1;
    }
    return true;
}

char detectdelimiter(std::string_view head) {
    // The candidate found on the most lines; a tab, then a semicolon, on a tie.
    const char candidates[] = {'\t', ';', ','};
    int32_t lines[3] = {0, 0, 0};
    size_t at = 0;
    while (at < head.size()) {
        size_t end = head.find('\n', at);
        end = end == std::string_view::npos ? head.size() : end;
        const std::string_view line = head.substr(at, end - at);
        for (int32_t i = 0; i < 3; ++i) {
            lines[i] += line.find(candidates[i]) != std::string_view::npos ? 1 : 0;
        }
        at = end + 1;
    }
    int32_t best = 2;
    for (int32_t i = 1; i >= 0; --i) {
        if (lines[i] >= lines[best] && lines[i] > 0) {
            best = i;
        }
    }
    return candidates[best];
}

void csvbegin(csvfeed* feed, char delimiter, csvrecordfn onrecord, csvlongfn onlong, void* user) {
    feed->onrecord = onrecord;
    feed->onlong = onlong;
    feed->user = user;
    // Held until the first lines show whether the text is UTF-8, the delimiter too when given.
    feed->delimiter = delimiter;
}

namespace {

int32_t consume(csvfeed* feed, const uint8_t* data, size_t size) {
    if (feed->started == 0) {
        // The delimiter is judged on the first lines, so that a preamble does not decide it.
        size_t take = 0;
        while (take < size && feed->headlines < HEADLINES) {
            const void* newline = std::memchr(data + take, '\n', size - take);
            if (newline == nullptr) {
                take = size;
                break;
            }
            take = static_cast<size_t>(static_cast<const uint8_t*>(newline) - data) + 1;
            ++feed->headlines;
        }
        feed->head.append(reinterpret_cast<const char*>(data), take);
        data += take;
        size -= take;
        if (feed->headlines < HEADLINES && feed->head.size() < HEADLIMIT) {
            return 0;
        }
        if (flushhead(feed) != 0) {
            return -1;
        }
    }
    return parse(feed, data, size);
}

// Ends the look for a byte-order mark: the bytes of a partial one are data after all.
int32_t decidebom(csvfeed* feed) {
    const int32_t matched = feed->bommatched;
    feed->bommatched = BOMDECIDED;
    return matched > 0 && matched < BOMDECIDED
               ? consume(feed, BOM.data(), static_cast<size_t>(matched))
               : 0;
}

} // namespace

int32_t csvfeedbytes(csvfeed* feed, const uint8_t* data, size_t size) {
    while (feed->bommatched < BOMDECIDED && size > 0) {
        if (data[0] != BOM[static_cast<size_t>(feed->bommatched)]) {
            if (decidebom(feed) != 0) {
                return -1;
            }
            break;
        }
        ++feed->bommatched;
        ++data;
        --size;
    }
    return consume(feed, data, size);
}

int32_t csvend(csvfeed* feed) {
    int32_t result = decidebom(feed);
    if (feed->started == 0 && flushhead(feed) != 0) {
        result = -1;
    }
    if (csv_fini(&feed->parser, onfield, onrecordend, feed) != 0) {
        feed->failed = 1;
        result = -1;
    }
    csv_free(&feed->parser);
    feed->started = 0;
    return result;
}
