// The importer's own readers and writer of text against the general routines they stand in for
// on the common forms: a CSV line split without libcsv, a plain decimal read without strtod, a
// log field written without printf. Each must give exactly what the general routine gives.
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tools/import/csvfeed.h"
#include "tools/import/logtext.h"
#include "tools/import/numbers.h"

namespace {

using records = std::vector<std::vector<std::string>>;

struct collected {
    records rows;
    std::vector<int64_t> lines;
    std::vector<int64_t> longlines;
};

void keeprecord(void* user, const csvfeed& feed) {
    collected* out = static_cast<collected*>(user);
    const int32_t count = feed.count < IMPORTMAXFIELDS ? feed.count : IMPORTMAXFIELDS;
    out->rows.emplace_back(feed.fields.begin(), feed.fields.begin() + count);
    out->lines.push_back(feed.recordline);
}

void keeplong(void* user, int64_t line) {
    static_cast<collected*>(user)->longlines.push_back(line);
}

// The records of text fed whole (lines split without libcsv where they can be) or a byte at a
// time (every record through libcsv, as a line is never whole at its start). The first lines,
// held until they show the text's encoding, are read alike either way; the text comes after.
collected readcsv(char delimiter, const std::string& text, bool bytewise) {
    std::string held;
    for (int32_t i = 0; i < 16; ++i) {
        held += "#\n";
    }
    collected out;
    csvfeed feed;
    csvbegin(&feed, delimiter, keeprecord, keeplong, &out);
    EXPECT_EQ(csvfeedbytes(&feed, reinterpret_cast<const uint8_t*>(held.data()), held.size()), 0);
    const uint8_t* data = reinterpret_cast<const uint8_t*>(text.data());
    if (bytewise) {
        for (size_t i = 0; i < text.size(); ++i) {
            EXPECT_EQ(csvfeedbytes(&feed, data + i, 1), 0);
        }
    } else {
        EXPECT_EQ(csvfeedbytes(&feed, data, text.size()), 0);
    }
    EXPECT_EQ(csvend(&feed), 0);
    return out;
}

TEST(ImportText, SplitsPlainLinesAsLibcsvDoes) {
    struct csvcase {
        char delimiter;
        const char* text;
    };
    const csvcase cases[] = {
        {',', "time,value\n2024-01-01 00:15,1.5\n2024-01-01 00:30,2\n"},
        // Spaces around fields, empty fields, a trailing delimiter, blank lines between records.
        {',', "  a , b  ,,c,\n\n   \n , \n x y ,\tz\t\n"},
        // CR LF, a lone CR, and no line end at the end.
        {',', "a,b\r\nc,d\re,f\r\n\r\ng,h"},
        // Quotes: whole quoted fields, a delimiter and a line end inside them, a quote inside an
        // unquoted field, quoted and plain lines mixed.
        {',', "\"a, b\",c\n\"x\ny\",z\nplain,line\nq\"uote,d\n\"\"\"\",e\n"},
        // Semicolons and tabs; a decimal comma stays in its field.
        {';', "Zeit;Wert\n2024-01-01 00:15;1,5\n 2024-01-01 00:30 ; 2,25 \n"},
        {'\t', "t\tv\n2024-01-01\t 7 \n\t\n"},
        // More fields than are kept, and bytes that are not ASCII.
        {',', "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,"
              "31,32,33,34,35,36,37,38,39,40\nM\xc3\xa5ling,\xe5\n"},
    };
    for (const csvcase& c : cases) {
        SCOPED_TRACE(c.text);
        const collected whole = readcsv(c.delimiter, c.text, false);
        const collected bytewise = readcsv(c.delimiter, c.text, true);
        EXPECT_EQ(whole.rows, bytewise.rows);
        EXPECT_EQ(whole.lines, bytewise.lines);
        EXPECT_GT(whole.rows.size(), 16u);
    }
    // A record too long is skipped and reported from its line either way.
    const std::string overlong = "a,b\n1," + std::string(CSVMAXROW, 'x') + "\n2,3\n";
    const collected whole = readcsv(',', overlong, false);
    const collected bytewise = readcsv(',', overlong, true);
    EXPECT_EQ(whole.rows, bytewise.rows);
    EXPECT_EQ(whole.rows.back(), (std::vector<std::string>{"2", "3"}));
    EXPECT_EQ(whole.longlines, std::vector<int64_t>{18});
    EXPECT_EQ(whole.longlines, bytewise.longlines);
}

// strtod's reading of the same text, with parsevalue's limits.
int32_t strtodvalue(const std::string& text, double* value) {
    char* end = nullptr;
    errno = 0;
    const double result = std::strtod(text.c_str(), &end);
    if (*end != 0 || !std::isfinite(result)) {
        return VALUE_UNREADABLE;
    }
    if (std::fabs(result) > VALUELIMIT) {
        return VALUE_TOOLARGE;
    }
    *value = result;
    return VALUE_OK;
}

TEST(ImportText, ReadsPlainDecimalsAsStrtodDoes) {
    std::vector<std::string> texts = {
        "0",
        "-0",
        "+5",
        "5.",
        ".5",
        "0.1",
        "0.3",
        "2.675",
        "123.456",
        "999999999",
        "999999999.9999999",
        "1000000000",
        "1000000000.5",
        "-1000000000.01",
        "17.000000000000001",
        "123456789012345",
        "1234567890123456",
        "0.000000000000001",
        "0.0000000000000000000001",
        "00000000000000000012.5",
        "1e3",
        "2.5e-3",
        "1.2.3",
        "5-",
        "1,5",
    };
    std::mt19937_64 random(3);
    for (int32_t i = 0; i < 20000; ++i) {
        // Up to 17 digits with the point anywhere among them.
        const int32_t digits = 1 + static_cast<int32_t>(random() % 17);
        std::string text = random() % 4 == 0 ? "-" : "";
        const int32_t point = static_cast<int32_t>(random() % static_cast<uint64_t>(digits + 1));
        for (int32_t d = 0; d < digits; ++d) {
            text += d == point && d > 0 ? "." : "";
            text += static_cast<char>('0' + random() % 10);
        }
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        double read = -1.0;
        double expected = -1.0;
        const int32_t result = parsevalue(text, 0, 1, &read);
        ASSERT_EQ(result, strtodvalue(text, &expected));
        if (result == VALUE_OK) {
            EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0) << read << " " << expected;
        }
    }
}

// printf's %.4f, trailing zeros and a bare point dropped, "-0" as "0".
std::string printed(double kwh) {
    std::array<char, 64> text{};
    int32_t length = std::snprintf(text.data(), text.size(), "%.4f", kwh);
    if (length >= static_cast<int32_t>(text.size())) {
        return "?";
    }
    while (text[static_cast<size_t>(length - 1)] == '0') {
        --length;
    }
    if (text[static_cast<size_t>(length - 1)] == '.') {
        --length;
    }
    const std::string out(text.data(), static_cast<size_t>(length));
    return out == "-0" ? "0" : out;
}

TEST(ImportText, WritesLogFieldsAsPrintfRoundsThem) {
    // Halves of the last decimal (exact ties and the doubles beside them), a value just under a
    // carry into the whole part, negatives down to -0, magnitudes past the exact range.
    std::vector<double> values = {
        0.0,         -0.0,    0.5,   0.00005,  0.00015,  0.00025, 1.00005,      0.99995,
        0.999949999, 9.99995, 2.5,   -0.00004, -0.00005, -1.25,   123456.78905, 999999999.99995,
        1e9,         1e12,    -3e15, 1e300,    5e-324};
    for (int32_t k = 0; k < 40000; ++k) {
        const double tie = static_cast<double>(k) * 0.00005;
        values.push_back(tie);
        values.push_back(std::nextafter(tie, 0.0));
        values.push_back(std::nextafter(tie, 1.0));
    }
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> quarter(0.0, 3.0);
    for (int32_t i = 0; i < 100000; ++i) {
        values.push_back(quarter(random));
    }
    for (double value : values) {
        ASSERT_EQ(energytext(value), printed(value)) << value;
    }
}

} // namespace
