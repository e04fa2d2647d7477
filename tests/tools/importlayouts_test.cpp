// quorvex-import on the layouts that need no options: each row's interval given by its start
// and end (columns or a range), time and number forms, wide day rows among identifiers and
// flags, blocks under their own header lines, trailing delimiters, NEM12 without its header
// record, and Latin-1 text. Small made-up files, one shape each.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/tools/importsupport.h"

namespace {

using namespace importsupport;

// A day of 24 hourly values: 0.4 but where given ("" leaves a field empty).
std::string hours(const std::map<int, std::string>& special, const std::string& separator) {
    // The separator comes before each value, not between them, so the result can be appended
    // straight to a date, a flag or a header's first names. With "," it starts ",0.4,0.4" and adds
    // exactly 24 columns.
    std::string text;
    for (int hour = 0; hour < 24; ++hour) {
        const auto found = special.find(hour);
        // An hour mapped to "" still writes its separator, so the hours after it keep their
        // columns.
        text += separator + (found != special.end() ? found->second : std::string("0.4"));
    }
    return text;
}

TEST(ImportLayouts, ReadsEachRowsStartAndEnd) {
    // Log days run in standard time, which fixes the keys of the Berlin case: 01:45 summer time is
    // 00:45 standard time, quarter 3, and the two passes of 02:00 are quarters 4 and 8. The row
    // whose end is earlier on the clock than its start closes the first pass. In the range case
    // the en dash's literal is split before "2024", because a hex escape would otherwise swallow
    // the digits that follow it.
    checkshapes(
        {
            {"a date column and a time-of-day column, found without options",
             "--tz UTC",
             "Datum;Zeit;kWh\n01.05.2024;00:15;0,1\n01.05.2024;00:30;0,2\n01.05.2024;00:45;0,3\n",
             {{0, "0.1"}, {1, "0.2"}, {2, "0.3"}}},
            {"from and until pairs: each row's start and end, no --label, the value found",
             "--tz UTC",
             "From (date);From (time);Until (date);Until (time);EAN;Register;Volume;Unit\n"
             "13/05/2024;00:00:00;13/05/2024;00:15:00;=\"5414\";Offtake;0,1;kWh\n"
             "13/05/2024;00:15:00;13/05/2024;00:30:00;=\"5414\";Offtake;0,2;kWh\n"
             "13/05/2024;00:30:00;13/05/2024;00:45:00;=\"5414\";Offtake;;kWh\n"
             "13/05/2024;00:45:00;13/05/2024;01:00:00;=\"5414\";Offtake;0,4;kWh\n",
             {{0, "0.1"}, {1, "0.2"}, {3, "0.4"}},
             "2024-05-13"},
            {"a date and two times of day, a trailing delimiter, the last end past midnight",
             "--tz UTC",
             "Datum;Cas od;Cas do;8591824-0055\n01.05.2024;00:00;00:15;0,5;\n"
             "01.05.2024;00:15;00:30;0,25;\n01.05.2024;23:45;00:00;0,75;\n",
             {{0, "0.5"}, {1, "0.25"}, {95, "0.75"}}},
            {"an end written as the interval's last minute: the hour is whole",
             "--tz UTC",
             "TYPE,DATE,START TIME,END TIME,USAGE (kWh),COST\n"
             "Electric usage,2024-05-01,00:00,00:59,0.4,$0.30\n"
             "Electric usage,2024-05-01,01:00,01:59,0.8,$0.21\n",
             {{0, "0.1"},
              {1, "0.1"},
              {2, "0.1"},
              {3, "0.1"},
              {4, "0.2"},
              {5, "0.2"},
              {6, "0.2"},
              {7, "0.2"}}},
            {"from and to timestamps after an identifier: dotted clocks, thousands groups",
             "--tz UTC",
             "Point;From;To;Amount (Wh);Unit;\n571313104402686056;2024-05-01 00.00;2024-05-01 "
             "01.00;"
             "1.000,000;WH;\n571313104402686056;2024-05-01 01.00;2024-05-01 02.00;2.000,000;WH;\n",
             {{0, "0.25"},
              {1, "0.25"},
              {2, "0.25"},
              {3, "0.25"},
              {4, "0.5"},
              {5, "0.5"},
              {6, "0.5"},
              {7, "0.5"}}},
            {"ranges in the time field: 'to' after a no-break space, a hyphen, an en dash",
             "--tz UTC",
             "\"2024-05-01 00:00:00\xC2\xA0 to 2024-05-01 00:15:00\",\"0.5\",\"\"\n"
             "\"2024-05-01 00:15:00 - 2024-05-01 00:30:00\",\"0.25\",\"\"\n"
             "\"2024-05-01 00:30:00\xE2\x80\x93"
             "2024-05-01 01:30:00\",\"0.4\",\"\"\n",
             {{0, "0.5"}, {1, "0.25"}, {2, "0.1"}, {3, "0.1"}, {4, "0.1"}, {5, "0.1"}}},
            {"Berlin's autumn change, each pass a row: 02:45 to 02:00 ends the first",
             "--tz Europe/Berlin",
             "Van datum;Van tijdstip;Tot datum;Tot tijdstip;Volume\n"
             "27-10-2024;01:45:00;27-10-2024;02:00:00;0,1\n"
             "27-10-2024;02:00:00;27-10-2024;02:15:00;0,5\n"
             "27-10-2024;02:45:00;27-10-2024;02:00:00;0,2\n"
             "27-10-2024;02:00:00;27-10-2024;02:15:00;0,3\n"
             "27-10-2024;02:45:00;27-10-2024;03:00:00;0,4\n",
             {{3, "0.1"}, {4, "0.5"}, {7, "0.2"}, {8, "0.3"}, {11, "0.4"}},
             "2024-10-27"},
        },
        "startend");
}

// These rows carry one time each, and with no label given it is the interval's end, so 00:15 fills
// quarter 0 and 02:00 fills quarter 7. In the Wh case "1,250.000" must come out as 1.25 kWh;
// taking the comma for a decimal sign would give a thousandth of that. The placeholder rows,
// quarters 1 to 6, have no entry in the expected map. 1111111111 is a valid Unix time by its size,
// so only its repetition on every row marks it as an identifier.
TEST(ImportLayouts, ReadsTimeAndNumberForms) {
    checkshapes(
        {
            {"month names, abbreviated and whole, in three orders",
             "--tz UTC",
             "t;v\n01/May/2024 00:15;1\n1 May 2024 00:30;2\nMay 1, 2024 00:45;3\n"
             "1-MAY-2024 01:00;4\n",
             {{0, "1"}, {1, "2"}, {2, "3"}, {3, "4"}}},
            {"dotted clock times",
             "--tz UTC",
             "t;v\n2024-05-01 00.15;1\n2024-05-01 00.30;2\n",
             {{0, "1"}, {1, "2"}}},
            {"thousands groups with a decimal point, quoted in a comma file",
             "--tz UTC",
             "t,Wh\n2024-05-01 00:15,\"1,250.000\"\n2024-05-01 00:30,\"2,500.5\"\n",
             {{0, "1.25"}, {1, "2.5005"}}},
            {"placeholders are nothing measured",
             "--tz UTC",
             "t;v\n2024-05-01 00:15;1\n2024-05-01 00:30;--\n2024-05-01 00:45;-\n"
             "2024-05-01 01:00;n/a\n2024-05-01 01:15;N/A\n2024-05-01 01:30;null\n"
             "2024-05-01 01:45;NaN\n2024-05-01 02:00;2\n",
             {{0, "1"}, {7, "2"}}},
            {"a ten-digit identifier that never changes is not a Unix time",
             "--tz UTC",
             "1111111111;2024-05-01 00:15;1\n1111111111;2024-05-01 00:30;2\n"
             "1111111111;2024-05-01 00:45;3\n",
             {{0, "1"}, {1, "2"}, {2, "3"}}},
        },
        "forms");
}

// Quarters of 0.1 from hours of 0.4, and 0.5 from noon's hour of 2.
std::map<int, std::string> widequarters() {
    // All 96 keys are filled, so a comparison with this map leaves no room for an unknown quarter.
    std::map<int, std::string> quarters;
    for (int q = 0; q < 96; ++q) {
        // q / 4 is the hour, so hour 12 covers quarters 48 to 51 and its 2 kWh becomes 0.5 in
        // each.
        quarters[q] = q / 4 == 12 ? "0.5" : "0.1";
    }
    return quarters;
}

TEST(ImportLayouts, ReadsWideRowsAmongIdentifiersAndFlags) {
    // The header's 24 hour columns are themselves called "0.4", so the header line has number-like
    // fields just where a data row has its values.
    const std::string idheader = "NMI,SERIAL,CON/GEN,DATE,ESTIMATED?" + hours({}, ",") + "\n";
    // The 9 in hour 3 gives this series away: if it were read instead of the Generation row,
    // quarters 12 to 15 would show 2.25 rather than 0.1.
    const std::string consumption =
        "1111111111,0204324,Consumption,01/May/2024,N" + hours({{3, "9"}}, ",") + "\n";
    // The closing flag makes this row one field longer than its header.
    const std::string generation =
        "1111111111,0204324,Generation,01/May/2024,N" + hours({{12, "2"}}, ",") + ",A\n";
    // Only the data row ends in a delimiter here, so it too has one field more than the header.
    const std::string italian =
        "Giorno" + hours({}, ";") + "\n\"13/05/2024\"" + hours({{12, "2"}}, ";") + ";\n";
    // The first column also holds a date, a month later. Reading it instead of Day would put the
    // right values on the wrong day.
    const std::string exported = "Exported,Day" + hours({}, ",") + "\n2024-06-02,2024-05-01" +
                                 hours({{12, "2"}}, ",") + "\n";
    // The shapes take pointers from c_str(), so the strings are named locals that live until the
    // call returns; a temporary built inside the list would not be enough if it were stored
    // elsewhere.
    checkshapes(
        {
            {"identifiers before the date, a flag after it, one series chosen by --where",
             "--tz UTC --where CON/GEN=Generation", (idheader + consumption + generation).c_str(),
             widequarters()},
            {"the day named with --date after another date", "--tz UTC --date Day",
             exported.c_str(), widequarters()},
            {"a trailing delimiter after every row, a quoted date: wide without --layout",
             "--tz UTC", italian.c_str(), widequarters(), "2024-05-13"},
        },
        "wide");
    // A day's values after a time of day: one row per time would read one of them, so the file
    // is refused with the option that reads it.
    const std::string folder = freshfolder("wide_refused");
    const std::string csv = folder + "/in.csv";
    writefile(csv, "2024-05-01 00:00" + hours({{12, "2"}}, ",") + "\n");
    std::string errors;
    EXPECT_EQ(runimport("--tz UTC --out " + folder + " " + csv, &errors), 1);
    EXPECT_NE(errors.find("holds 24 values after its time"), std::string::npos) << errors;
    // The text is matched across the line break, so the fix must come directly after "nothing
    // written" and be the whole of its line.
    EXPECT_NE(errors.find("nothing written\n  try: --layout wide\n"), std::string::npos) << errors;
    // An assertion that stops the test, since the next line indexes the first day of the log. This
    // run goes without --force into the folder of the refused one; the later runs, which find a
    // log there, pass it.
    ASSERT_EQ(runimport("--tz UTC --layout wide --out " + folder + " " + csv, &errors), 0)
        << errors;
    EXPECT_EQ(readlog(folder)[0].fields, dayfields(widequarters()));
    // Values in the hour Berlin's spring change skips: the rows count standard time all year.
    writefile(csv, "Date" + hours({}, ",") + "\n2024-03-31" + hours({{12, "2"}}, ",") + "\n");
    // On this date the Berlin clock has no 02:00 to 03:00, yet the row has 24 values, so one of
    // them has no local hour to go to.
    EXPECT_EQ(runimport("--tz Europe/Berlin --force --out " + folder + " " + csv, &errors), 1);
    EXPECT_NE(errors.find("the rows count their intervals in standard time all year"),
              std::string::npos)
        << errors;
    EXPECT_NE(errors.find("nothing written\n  try: --input-tz Etc/GMT-1\n"), std::string::npos)
        << errors;
    // The sign in Etc/GMT-1 is reversed by convention: it is one hour ahead of UTC, Berlin's
    // standard time, with no clock changes.
    ASSERT_EQ(
        runimport("--tz Europe/Berlin --input-tz Etc/GMT-1 --force --out " + folder + " " + csv,
                  &errors),
        0)
        << errors;
    const std::vector<logday> days = readlog(folder);
    // Rows and log both count standard time here, so the 24 values fill one day exactly, with none
    // spilling into a neighbour.
    ASSERT_EQ(days.size(), 1u);
    EXPECT_EQ(days[0].label, "2024-03-31");
    EXPECT_EQ(days[0].fields, dayfields(widequarters()));
}

// Two kinds of block, each day under its own header line, like a utility's download of grid
// import and export: refused until --value chooses, with each choice a try line that works.
TEST(ImportLayouts, ChoosesBlocksByTheirHeaderLines) {
    // Both kinds cover the same two quarters, so reading them together would give two values for
    // one interval. The kind appears only in the header line, which makes that line the one way to
    // tell the blocks apart.
    const auto block = [](const char* kind, const char* value) {
        return std::string("\"Data for period starting: 2024-05-01 00:00:00\"\n") + "Energy " +
               kind + " time period,Usage " + kind + " (kWh),Reading quality\n" +
               "\"2024-05-01 00:00:00 to 2024-05-01 00:15:00\",\"" + value + "\",\"\"\n" +
               "\"2024-05-01 00:15:00 to 2024-05-01 00:30:00\",\"" + value + "\",\"\"\n";
    };
    const std::string folder = freshfolder("blocks");
    const std::string csv = folder + "/in.csv";
    writefile(csv, "Energy Usage Information\n\"For location: 1 Main St\"\n\n" +
                       block("Delivered", "0.5") + block("Received", "0.25"));
    std::string errors;
    EXPECT_EQ(runimport("--tz UTC --out " + folder + " " + csv, &errors), 1);
    // The choices are expected in the order their blocks stand in the file.
    EXPECT_NE(errors.find("nothing written\n  try: --value 'Usage Delivered (kWh)'\n"
                          "  try: --value 'Usage Received (kWh)'\n"),
              std::string::npos)
        << errors;
    // The one entry is in.csv itself: the refusal left no log or partial output beside it.
    EXPECT_TRUE(folderentries(folder).size() == 1u);
    struct choice {
        const char* value;
        const char* quarter;
    };
    // The value just before the file's name: one value per option, the file is not taken.
    for (const choice& c :
         {choice{"'Usage Delivered (kWh)'", "0.5"}, choice{"'Usage Received (kWh)'", "0.25"},
          choice{"'*received*'", "0.25"}}) {
        // The third choice differs in case and uses wildcards. It also fits the time column's
        // name, "Energy Received time period", but the usage must still be what is read.
        ASSERT_EQ(runimport("--tz UTC --force --out " + folder + " --value " + c.value + " " + csv,
                            &errors),
                  0)
            << c.value << errors;
        // The whole day is compared, so a quarter taken from the other block would fail as surely
        // as a missing one.
        EXPECT_EQ(readlog(folder)[0].fields, dayfields({{0, c.quarter}, {1, c.quarter}}))
            << c.value;
    }
    // A pattern that fits neither kind is refused by name, rather than falling back to some block.
    EXPECT_EQ(
        runimport("--tz UTC --force --out " + folder + " --value 'Usage Both*' " + csv, &errors),
        1);
    EXPECT_NE(errors.find("no block's header line has a column 'Usage Both*'"), std::string::npos)
        << errors;
}

// NEM12 read from its 200 and 300 records alone; a Latin-1 file's text shown in UTF-8.
TEST(ImportLayouts, ReadsNem12WithoutItsHeaderAndLatin1Text) {
    const std::string folder = freshfolder("nem12_latin1");
    const std::string nem12 = readfile(IMPORT_DATA "/nem12.csv");
    const std::string csv = folder + "/in.csv";
    // Drops everything up to and including the first line break, which relies on the header record
    // being the first line of the data file.
    writefile(csv, nem12.substr(nem12.find('\n') + 1));
    std::string errors;
    ASSERT_EQ(runimport("--tz UTC --channel E1 --out " + folder + " " + csv, &errors), 0) << errors;
    // Field 2 is the quarter from 00:30 to 00:45.
    EXPECT_EQ(readlog(folder)[0].fields[2], "0.1");
    // E5 is the Latin-1 byte for å and is not valid UTF-8 before a plain letter. The escapes can
    // run straight into "l" because it is not a hex digit.
    writefile(csv, "Tid;M\xE5ling\n2024-05-01 00:15;1\n2024-05-01 00:30;M\xE5lt\n");
    EXPECT_EQ(runimport("--tz UTC --strict --force --out " + folder + " " + csv, &errors), 1);
    EXPECT_NE(errors.find("in.csv:3: cannot read the value 'M\xC3\xA5lt'"), std::string::npos)
        << errors;
}

} // namespace
