// Batch manifests as people write them: CSV from a spreadsheet or JSON Lines from a script,
// the rows they hold and the problems a row or a whole file can have.
#include "cli/Arguments.h"
#include "cli/BatchManifest.h"
#include "cli/Command.h"
#include "cli/RowSelection.h"

#include <gtest/gtest.h>

namespace duet::cli {
namespace {

using Options = std::vector<std::pair<std::string, std::string>>;

TEST(BatchManifestTest, CsvAndJsonLinesGiveTheSameRows) {
    const char* csv = "command,input1,input2,mode,alpha,transparent,output\r\n"
                      "composite,\"a, b.png\",top.png,multiply,0.5,,out/1.jpg\r\n"
                      "\n"
                      "photo,bg.jpg,\"fg \"\"2\"\".jpg\",,,true,out/2.png\n";
    const char* jsonl =
        "{\"command\":\"composite\",\"inputs\":[\"a, b.png\",\"top.png\"],\"mode\":\"multiply\","
        "\"alpha\":0.5,\"output\":\"out/1.jpg\"}\n"
        "\n"
        "{\"command\":\"photo\",\"input1\":\"bg.jpg\",\"input2\":\"fg \\\"2\\\".jpg\","
        "\"transparent\":true,\"alpha\":null,\"output\":\"out/2.png\"}\n";
    for (auto [text, secondLine] : {std::pair{csv, 4u}, std::pair{jsonl, 3u}}) {
        auto rows = BatchManifest::parse(text);
        ASSERT_EQ(rows.size(), 2u) << text;
        EXPECT_EQ(rows[0].number, 1u);
        EXPECT_EQ(rows[0].command, "composite");
        EXPECT_EQ(rows[0].inputs, (std::vector<std::string>{"a, b.png", "top.png"}));
        EXPECT_EQ(rows[0].options, (Options{{"mode", "multiply"}, {"alpha", "0.5"}}));
        EXPECT_EQ(rows[0].output, "out/1.jpg");
        EXPECT_EQ(rows[1].number, 2u);
        EXPECT_EQ(rows[1].line, secondLine);
        EXPECT_EQ(rows[1].inputs, (std::vector<std::string>{"bg.jpg", "fg \"2\".jpg"}));
        EXPECT_EQ(rows[1].options, (Options{{"transparent", "true"}}));
        EXPECT_FALSE(rows[0].problem || rows[1].problem);
    }
}

TEST(BatchManifestTest, RowProblemsStayWithTheirRow) {
    auto rows = BatchManifest::parse("command,input1,input2,output\n"
                                     "composite,a.png,b.png,x.png\n"
                                     "composite,a.png\n"
                                     "composite,,b.png,y.png\n");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_FALSE(rows[0].problem);
    ASSERT_TRUE(rows[1].problem);
    EXPECT_NE(rows[1].problem->find("2 cells"), std::string::npos);
    ASSERT_TRUE(rows[2].problem);
    EXPECT_NE(rows[2].problem->find("gap"), std::string::npos);

    auto lines = BatchManifest::parse("{\"command\":\"look\"}\n[1,2]\n{broken\n");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_FALSE(lines[0].problem);
    EXPECT_TRUE(lines[1].problem && lines[2].problem);
}

TEST(BatchManifestTest, WholeFilesThatAreNoManifestAreRefused) {
    const std::pair<std::string, std::string> cases[] = {
        {"", "empty"},
        {"  \n\n", "empty"},
        {std::string("\x89PNG\r\n\x1a\n\0\0", 10), "binary"},
        {"name,size\nx,1\n", "header"},
        {"command,output\ncomposite,\"open\n", "never closed"},
        {"command,output\ncomposite,a\"b\n", "quote inside"},
    };
    for (const auto& [text, why] : cases) {
        try {
            BatchManifest::parse(text);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const Failure& failure) {
            EXPECT_NE(std::string(failure.what()).find(why), std::string::npos) << failure.what();
        }
    }
}

TEST(BatchManifestTest, AnEditedRowHasAnotherCanonicalText) {
    auto rows = BatchManifest::parse("command,input1,mode,alpha,output\n"
                                     "composite,a.png,multiply,0.5,x.png\n"
                                     "composite,a.png,multiply,0.6,x.png\n");
    auto reordered = BatchManifest::parse("command,alpha,output,mode,input1\n"
                                          "composite,0.5,x.png,multiply,a.png\n");
    EXPECT_NE(rows[0].canonicalText(), rows[1].canonicalText());
    EXPECT_EQ(rows[0].canonicalText(), reordered[0].canonicalText());
}

TEST(RowSelectionTest, WorkersShareEveryRowExactlyOnce) {
    // Task numbers from 0 (Slurm arrays, seq 0) or from 1 (GNU parallel's {#}) both cover
    // every row once.
    for (size_t base : {0u, 1u}) {
        std::vector<int> taken(41, 0);
        for (size_t worker = base; worker < base + 3; ++worker) {
            auto selection = RowSelection::parse(std::to_string(worker) + "/3");
            for (size_t row = 1; row <= 40; ++row)
                taken[row] += selection.contains(row);
        }
        for (size_t row = 1; row <= 40; ++row)
            EXPECT_EQ(taken[row], 1) << "row " << row << " from base " << base;
    }
    auto range = RowSelection::parse("3-5");
    EXPECT_FALSE(range.contains(2));
    EXPECT_TRUE(range.contains(3) && range.contains(5));
    EXPECT_FALSE(range.contains(6));
    for (const char* bad : {"", "3", "1/0", "4/3", "-1/3", "5-3", "0-2", "a/b", "1/3x"})
        EXPECT_THROW(RowSelection::parse(bad), UsageError) << bad;
}

} // namespace
} // namespace duet::cli
