/*
 * Pins down how captured text is cleaned, judged usable and split into sentences. Normalising
 * collapses white space, drops invisible characters and caps the length, while trimming leaves the
 * inside of the text alone. The sentence tests work in two layers: sentence_from_text takes the
 * UTF-8 text on either side of a place, and the position functions take indices into UTF-32 text.
 */
#include "src/model/capture_text_rules.h"

#include <gtest/gtest.h>

namespace vexilo {
namespace {

TEST(NormalizeCaptureText, CollapsesWhiteSpaceAndDropsInvisibleCharacters)
{
    EXPECT_EQ(normalize_capture_text("  a\u200B b\t\nc  "), "a b c");
    // The no-break and ideographic spaces count as white space and merge into one space. The other
    // four characters vanish without leaving one, so y and z join.
    EXPECT_EQ(normalize_capture_text("x\u00A0\u3000y\u2060\uFEFF\uFFFC\uFFFDz"), "x yz");
}

TEST(NormalizeCaptureText, CutsAfter220CharactersCountingCodePoints)
{
    const std::string exact(220, 'a');
    EXPECT_EQ(normalize_capture_text(exact), exact);
    // The dots come on top of the 220 characters kept, so a cut text is 223 long.
    EXPECT_EQ(normalize_capture_text(exact + "b"), exact + "...");

    // Each emoji takes four bytes in UTF-8, so a limit counted in bytes would already cut after 55
    // of them.
    std::string emoji;
    for (int i = 0; i < 221; ++i)
        emoji += "\U0001F600";
    const std::string cut = normalize_capture_text(emoji);
    EXPECT_EQ(code_point_count(cut), 223u);
    EXPECT_EQ(cut.substr(cut.size() - 3), "...");
}

TEST(IsUsableText, RejectsBlankTextAndTheInaccessibleEditorNotice)
{
    EXPECT_FALSE(is_usable_text(" \t\n\u200B\uFEFF "));
    // Only the two phrases together mark the notice, in whatever case; each one alone, as in the
    // next two checks, is ordinary text.
    EXPECT_FALSE(is_usable_text("The Editor Is Not Accessible At This Time. Turn on SCREEN READER OPTIMIZED MODE."));
    EXPECT_TRUE(is_usable_text("The editor is not accessible at this time."));
    EXPECT_TRUE(is_usable_text("Use screen reader optimized mode"));
    EXPECT_TRUE(is_usable_text("x"));
}

TEST(TrimCaptureText, TrimsEndsOnly)
{
    EXPECT_EQ(trim_capture_text("\u200B a\u200B b \u200B\n"), "a\u200B b");
    EXPECT_EQ(trim_capture_text("\u200B\u3000"), "");
}

struct SentenceCase {
    const char* name;
    const char* before;
    const char* after;
    // No value means that there is no sentence at the place, which differs from an empty string.
    std::optional<std::string> expected;
};

class SentenceFromText : public testing::TestWithParam<SentenceCase> {};

TEST_P(SentenceFromText, FindsTheSentenceAtThePlace)
{
    const SentenceCase& c = GetParam();
    EXPECT_EQ(sentence_from_text(c.before, c.after), c.expected);
}

// A place right after a closing mark still belongs to the sentence it closes, so "One. Two." gives
// "Two." and not nothing. Between two line breaks the stretch is empty, and the neighbouring lines
// are not used instead.
INSTANTIATE_TEST_SUITE_P(Cases, SentenceFromText,
                         testing::Values(SentenceCase { "InsideSecondSentence", "First one. Second ",
                                                        "sentence here. More words", "Second sentence here." },
                                         SentenceCase { "LineWithoutPunctuation", "line one\nline t",
                                                        "wo here\nline three", "line two here" },
                                         SentenceCase { "CarriageReturnLines", "a\r\nmid", "dle\r\nz", "middle" },
                                         SentenceCase { "RightAfterTheLastFullStop", "One. Two.", "", "Two." },
                                         SentenceCase { "RightAfterExclamation", "Hello there!", "", "Hello there!" },
                                         SentenceCase { "NoBoundary", "  just some", " words  ", "just some words" },
                                         SentenceCase { "AtTheVeryStart", "", "Hello world. Next", "Hello world." },
                                         SentenceCase { "FullWidthPunctuation", "前文。中间", "的句子！后文",
                                                        "中间的句子！" },
                                         SentenceCase { "BetweenLineBreaks", "first.\n", "\nsecond", std::nullopt },
                                         SentenceCase { "BlankText", " \n ", "\t", std::nullopt },
                                         SentenceCase { "Empty", "", "", std::nullopt }),
                         [](const testing::TestParamInfo<SentenceCase>& info) { return std::string(info.param.name); });

TEST(SentencePositions, LineBreakEndsBeforeItselfPunctuationAfter)
{
    // Indices: a 0, b 1, full stop 2, line feed 3, c 4, d 5; 6 is the end of the text. Ends are
    // exclusive.
    const std::u32string text = U"ab.\ncd";
    EXPECT_EQ(sentence_end(text, 0), 3u);
    // The line feed stays outside the sentence, so the end found from it is its own index.
    EXPECT_EQ(sentence_end(text, 3), 3u);
    EXPECT_EQ(sentence_start(text, 6), 4u);
    EXPECT_EQ(sentence_start(text, 2), 0u);
    EXPECT_EQ(previous_sentence(text, 2), std::nullopt);
    EXPECT_EQ(previous_sentence(text, 6), std::nullopt) << "the sentence closed by the line feed is empty";
    EXPECT_EQ(previous_sentence(text, 4), std::nullopt);
    // At 3 the current stretch is the empty one before the line feed, so the sentence before it is
    // the one that the full stop closed.
    EXPECT_EQ(previous_sentence(text, 3), "ab.");
}

TEST(FirstSentence, TakesTheFirstSentenceOfTheNormalisedText)
{
    EXPECT_EQ(first_sentence("  Open file.  Opens a\nfile from disk."), "Open file.");
    // Normalising comes first and turns the line feed into a space, so here it does not end the
    // sentence.
    EXPECT_EQ(first_sentence("Bold\n text"), "Bold text");
    EXPECT_EQ(first_sentence("Really? Yes."), "Really?");
}

} // namespace
} // namespace vexilo
