// Profile names as they are cleaned and checked, and the CSV form of a record.
#include <gtest/gtest.h>

#include "learning/ProfileName.hpp"
#include "learning/RecordCsv.hpp"
#include "learning/stores/memory/MemoryStore.hpp"

namespace {

using learning::NameProblem;
using Op = FlashCard::OperatorType;

// Each row is checked twice over: the problem reported and the name handed back. A rejected row
// expects an empty name, so a caller can't store a name that failed.
TEST(ProfileName, TypedNamesAreCleanedToPlainText) {
    struct Row {
        // Names are UTF-8 bytes written as hex escapes. Some literals are split because an escape
        // takes in every hex digit after it: "\x01e" would be the single byte 0x1E, not 0x01
        // followed by the letter e.
        std::string typed;
        std::string kept;
        NameProblem problem;
    };
    const std::string fox = "\xF0\x9F\xA6\x8A";  // one emoji, four bytes
    // The joiner is U+200D, an invisible character like the direction override U+202E further
    // down. The cleaning has to keep the first and drop the second, so removing all invisible
    // characters would fail this row.
    const std::string family =
        "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9";  // joined emoji keep their joiner
    // Control characters and line separators count as spaces, runs of spaces shrink to one, and
    // the ends are trimmed. Thus "a\tb" becomes "a b", and a name of only such characters ends as
    // Empty. Quotes and semicolons stay as typed.
    const std::vector<Row> table = {
        {"Mia", "Mia", NameProblem::None},
        {"  Mia   Rose  ", "Mia Rose", NameProblem::None},
        {"Zo\xC3\xAB \"Z\" O'Neil", "Zo\xC3\xAB \"Z\" O'Neil", NameProblem::None},
        {"Robert'); DROP TABLE profiles;--", "Robert'); DROP TABLE profiles;--", NameProblem::None},
        {"a\tb\nc\rd\x01"
         "e\x7F"
         "f",
         "a b c d e f", NameProblem::None},
        {"\xC2\x85next\xE2\x80\xA8line", "next line", NameProblem::None},  // C1 and line separator
        {"\xE2\x80\xAE"
         "evil\xE2\x80\xAC",
         "evil", NameProblem::None},  // direction override
        {fox + " Fox " + family, fox + " Fox " + family, NameProblem::None},
        {std::string(40, 'x'), std::string(40, 'x'), NameProblem::None},
        {std::string(41, 'x'), "", NameProblem::TooLong},
        {[&] {
             // Forty of these take 160 bytes and still pass, so the limit of 40 counts characters,
             // not bytes.
             std::string s;
             for (int i = 0; i < 40; ++i) s += fox;
             return s;
         }(),
         [&] {
             std::string s;
             for (int i = 0; i < 40; ++i) s += fox;
             return s;
         }(),
         NameProblem::None},
        {[&] {
             std::string s;
             // One emoji more than the row above, to pin the limit on the same side as the 41
             // letters do.
             for (int i = 0; i < 41; ++i) s += fox;
             return s;
         }(),
         "", NameProblem::TooLong},
        {"", "", NameProblem::Empty},
        {"\x01\x02 \t", "", NameProblem::Empty},
        {"cut \xF0\x9F\xA6", "", NameProblem::NotText},  // sequence cut short
        {"over\xC0\xAF"
         "long",
         "", NameProblem::NotText},                       // overlong '/'
        {"half \xED\xA0\x80", "", NameProblem::NotText},  // a surrogate
        {"\xFF", "", NameProblem::NotText},
        {"Ben", "", NameProblem::Taken},
    };
    // The "Ben" row is Taken only because of this profile; its id, 1, is what the last check
    // passes to exempt it.
    const std::vector<learning::Profile> existing = {{1, "Ben"}};
    for (const Row& row : table) {
        // No profile id is given here, so every existing name counts as taken.
        const learning::NameCheck check = learning::CheckProfileName(row.typed, existing);
        EXPECT_EQ(check.problem, row.problem) << row.typed;
        EXPECT_EQ(check.name, row.kept) << row.typed;
        // Each rejection needs words to show the user, so a problem without a text fails here.
        if (!check.Ok()) {
            EXPECT_STRNE(learning::NameProblemText(check.problem), "");
        }
    }
    EXPECT_TRUE(learning::CheckProfileName("Ben", existing, 1).Ok()) << "renaming Ben to Ben";
}

// CsvField only quotes, while CsvTextField first puts an apostrophe before a leading =, +, - or @,
// which a spreadsheet would read as a formula. The apostrophe comes before the quoting, so it ends
// up inside the quotes: "'=HYPERLINK(...".
TEST(RecordCsv, FieldsAreQuotedOnlyWhereNeededAndFormulasDefused) {
    struct Row {
        std::string text;
        std::string field;
        std::string textField;
    };
    // A comma, a quote, a line feed or a carriage return brings on the quoting, and inner quotes
    // are doubled. An apostrophe within a name, as in O'Neil, changes nothing.
    const std::vector<Row> table = {
        {"Mia", "Mia", "Mia"},
        {"", "", ""},
        {"a,b", "\"a,b\"", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\"", "\"two\nlines\""},
        {"cr\r", "\"cr\r\"", "\"cr\r\""},
        {"=HYPERLINK(\"x\")", "\"=HYPERLINK(\"\"x\"\")\"", "\"'=HYPERLINK(\"\"x\"\")\""},
        {"+1", "+1", "'+1"},
        {"-2", "-2", "'-2"},
        {"@me", "@me", "'@me"},
        {"O'Neil", "O'Neil", "O'Neil"},
    };
    for (const Row& row : table) {
        EXPECT_EQ(learning::CsvField(row.text), row.field) << row.text;
        EXPECT_EQ(learning::CsvTextField(row.text), row.textField) << row.text;
    }
}

// A row's time is the card's time plus the seconds of that submission. The card starts at
// 16:07:09.025, so the answer after 2.0 s is stamped 16:07:11.025 and the one after 4.1234 s
// 16:07:13.148.
TEST(RecordCsv, OneRowPerSubmissionWithEveryColumn) {
    learning::MemoryStore store;
    const auto p = *store.AddProfile("Zo\xC3\xAB, \"Z\"");
    const auto other = *store.AddProfile("Other");
    // The last number is milliseconds: 25 gives .025.
    const learning::LocalMillis at = learning::ToLocalMillis({2024, 3, 5, 16, 7, 9, 25});
    const auto g = *store.BeginGame(p, learning::GameKind::QuickPlay, at);
    // The card's own 4.2 seconds appear in no row; each row shows its submission's seconds, to
    // three decimals.
    store.RecordCard({g, {7, Op::multiply, 8}, at, {{54, false, 2.0}, {56, true, 4.1234}}, 4.2});
    // The typed value -2 is written bare, without the apostrophe a text would get, so it stays a
    // number in a spreadsheet.
    store.RecordCard({g, {3, Op::subtract, 5}, at + 6000, {{-2, true, 0.5}}, 0.52});
    // The second profile shares the store and the times, so a row leaking from one child's file
    // into the other's would show.
    const auto og = *store.BeginGame(other, learning::GameKind::Practice, at);
    store.RecordCard({og, {1, Op::add, 1}, at, {{2, true, 1.0}}, 1.0});
    store.RecordCard({og, {56, Op::divide, 8}, at + 1000, {{7, true, 2.0}}, 2.0});
    EXPECT_EQ(learning::ProfileCsv(store, p),
              "date and time,profile,first number,operator,second number,typed value,result,seconds,game "
              "id,game kind\r\n"
              "2024-03-05 16:07:11.025,\"Zo\xC3\xAB, \"\"Z\"\"\",7,x,8,54,wrong,2.000," +
                  std::to_string(g) +
                  ",quick play\r\n"
                  "2024-03-05 16:07:13.148,\"Zo\xC3\xAB, \"\"Z\"\"\",7,x,8,56,right,4.123," +
                  std::to_string(g) +
                  ",quick play\r\n"
                  "2024-03-05 16:07:15.525,\"Zo\xC3\xAB, \"\"Z\"\"\",3,-,5,-2,right,0.500," +
                  std::to_string(g) + ",quick play\r\n");
    // CsvHeader brings its own line end, so the first row can follow directly.
    EXPECT_EQ(learning::ProfileCsv(store, other),
              learning::CsvHeader() + "2024-03-05 16:07:10.025,Other,1,+,1,2,right,1.000," +
                  std::to_string(og) +
                  ",practice\r\n"
                  "2024-03-05 16:07:12.025,Other,56,\u00F7,8,7,right,2.000," +
                  std::to_string(og) + ",practice\r\n");
    // Nothing is recorded under this id: the result is the header alone, not an empty string.
    EXPECT_EQ(learning::ProfileCsv(store, 999), learning::CsvHeader());
}

TEST(RecordCsv, AColumnOfTheCallerComesLastAsAText) {
    learning::MemoryStore store;
    const auto p = *store.AddProfile("Mia");
    const learning::LocalMillis at = learning::ToLocalMillis({2024, 3, 5, 16, 7, 9, 25});
    const auto g = *store.BeginGame(p, learning::GameKind::Normal, at);
    store.RecordCard({g, {7, Op::multiply, 8}, at, {{56, true, 1.0}}, 1.0});
    store.RecordCard({g, {2, Op::add, 3}, at + 2000, {{5, true, 1.0}}, 1.0});
    // A header that needs quoting and texts a spreadsheet would take for a formula or split.
    const learning::FactColumn column{"note, fact", [](const learning::Fact& f) {
                                          // The function is called with the fact of the row, and
                                          // its result is treated as text: "=7" is written as '=7,
                                          // and "a,b" is quoted.
                                          return f.op == Op::multiply ? "=" + std::to_string(f.first) : "a,b";
                                      }};
    EXPECT_EQ(learning::ProfileCsv(store, p, column),
              "date and time,profile,first number,operator,second number,typed value,result,seconds,game "
              "id,game kind,\"note, fact\"\r\n"
              "2024-03-05 16:07:10.025,Mia,7,x,8,56,right,1.000," +
                  std::to_string(g) +
                  ",normal,'=7\r\n"
                  "2024-03-05 16:07:12.025,Mia,2,+,3,5,right,1.000," +
                  std::to_string(g) + ",normal,\"a,b\"\r\n");
    // The extra heading is there even when no row follows.
    EXPECT_EQ(learning::ProfileCsv(store, 999, column), learning::CsvHeader(column));
}

// The table takes in a leap day, the day after it, a year end, and 2100, which is no leap year.
// The last entry lies one millisecond before 1970, where the count goes negative and its parts
// must still come back as 23:59:59.999.
TEST(RecordTime, LocalMillisRoundTripAcrossDaysAndYears) {
    const std::vector<host::LocalDateTime> table = {
        {1970, 1, 1, 0, 0, 0, 0},     {2024, 2, 29, 23, 59, 59, 999}, {2024, 3, 1, 0, 0, 0, 0},
        {1999, 12, 31, 12, 30, 0, 5}, {2100, 2, 28, 6, 0, 0, 0},      {1969, 12, 31, 23, 59, 59, 999},
    };
    for (const host::LocalDateTime& t : table) {
        const learning::LocalMillis ms = learning::ToLocalMillis(t);
        const host::LocalDateTime back = learning::FromLocalMillis(ms);
        // Formatting both sides also compares the month, hour, minute and second, which have no
        // check of their own below.
        EXPECT_EQ(learning::FormatLocalMillis(ms),
                  learning::FormatLocalMillis(learning::ToLocalMillis(back)));
        EXPECT_EQ(back.year, t.year);
        EXPECT_EQ(back.day, t.day);
        EXPECT_EQ(back.millisecond, t.millisecond);
    }
    EXPECT_EQ(learning::FormatLocalMillis(learning::ToLocalMillis({2024, 2, 29, 23, 59, 59, 999})),
              "2024-02-29 23:59:59.999");
    // The two moments are a single millisecond apart, yet they belong to different days.
    EXPECT_EQ(learning::LocalDay(learning::ToLocalMillis({2024, 3, 1, 0, 0, 0, 0})) -
                  learning::LocalDay(learning::ToLocalMillis({2024, 2, 29, 23, 59, 59, 999})),
              1);
    // Plain integer division would round -1 towards zero and give day 0, so the division has to
    // round down.
    EXPECT_EQ(learning::LocalDay(-1), -1) << "the moment before 1970 is the day before";
}

}  // namespace
