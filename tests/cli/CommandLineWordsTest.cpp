#include "CommandLineWords.h"

#include <gtest/gtest.h>

namespace quintavo::cli {
namespace {

TEST(CommandLineWords, AnOptionTakesItsValueAsTheNextWordOrAfterEquals) {
    struct Case {
        QByteArrayList given;
        QByteArrayList words;
        bool verbose = false;
        bool version = false;
        const char* error = ""; // empty: accepted
    };
    const Case cases[] = {
        {{"render", "Rock", "--tempo=90", "-o", "x.wav"}, {"render", "Rock", "--tempo", "90", "-o", "x.wav"}},
        {{"render", "Rock", "--tempo", "90"}, {"render", "Rock", "--tempo", "90"}},
        // A value keeps its own "=" and is never read as an option.
        {{"play", "Rock", "--audio-device=hw:CARD=X,DEV=0"}, {"play", "Rock", "--audio-device", "hw:CARD=X,DEV=0"}},
        {{"export", "Rock", "-o", "--verbose"}, {"export", "Rock", "-o", "--verbose"}},
        {{"export", "Rock", "-o", "--x=y"}, {"export", "Rock", "-o", "--x=y"}},
        // A name that is not UTF-8 stays as it was given.
        {{"score", "Rock", "--performance=take\xff.mid"}, {"score", "Rock", "--performance", "take\xff.mid"}},
        {{"journal", "--verbose", "--days=3"}, {"journal", "--days", "3"}, true},
        {{"--version"}, {}, false, true},
        // The window's layout choice is accepted in either form, and dropped.
        {{"summary", "--idiom", "phone"}, {"summary"}},
        {{"summary", "--idiom=desktop"}, {"summary"}},
        {{"summary", "--idiom=tv"}, {}, false, false, "--idiom takes phone or desktop, not \"tv\""},
        {{"journal", "--csv=yes"}, {}, false, false, "--csv takes no value"},
        {{"--verbose=1"}, {}, false, false, "--verbose takes no value"},
        // An unknown option is left for the command, which names it.
        {{"journal", "--weeks=2"}, {"journal", "--weeks", "2"}},
        // A value missing at the end is the command's to report.
        {{"render", "Rock", "--tempo"}, {"render", "Rock", "--tempo"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given.join(' ').toStdString());
        const CommandLineWords read = CommandLineWords::read(c.given);
        EXPECT_EQ(read.error, QString::fromUtf8(c.error));
        if (*c.error != '\0')
            continue;
        EXPECT_EQ(read.words, c.words);
        EXPECT_EQ(read.verbose, c.verbose);
        EXPECT_EQ(read.version, c.version);
    }
}

} // namespace
} // namespace quintavo::cli
