/*
 * Tests the content compiler on whole folders. A fixture folder must compile to the committed
 * fixture catalogue and load back through the program's catalogue parser. Trees generated in
 * temporary folders must report their layout and cross-file faults with file paths and produce no
 * property list. The command-line compiler is run as a separate process to check its exit codes,
 * output streams and output file. The tree and command cases carry the placeholders "{dir}",
 * "{content}" and "{output}", which each test swaps for the real temporary paths, so the expected
 * texts do not depend on where the temporary folder is made.
 */
#include "ContentTestSupport.h"
#include "catalogue/CatalogueLoader.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quintavo;

namespace {

// Both paths are fixed when the tests are built, from QUINTAVO_TEST_DATA_DIR; the folder holds the
// sources and the .plist holds the bytes they must compile to.
const QString fixtureDirectory = QStringLiteral(QUINTAVO_TEST_DATA_DIR "/catalogue");
const QString fixtureCatalogue = QStringLiteral(QUINTAVO_TEST_DATA_DIR "/catalogue.plist");

// An unreadable or missing file gives an empty array, so the comparisons that use it fail as a
// mismatch instead of stopping the test.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    // The parent folders are made first because tree cases name files inside genre folders that do
    // not exist yet; the result is true only if the file opens and every byte is written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

TEST(ContentDirectory, CompilesTheFixtureToTheExpectedCatalogue) {
    const CompileResult result = compileContentDirectory(fixtureDirectory);
    ASSERT_TRUE(result.succeeded()) << diagnosticTexts(result).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(result.propertyList, fileBytes(fixtureCatalogue));
    // A second compile of the same folder must give the same bytes, so repeated generation cannot
    // change the committed catalogue.
    EXPECT_EQ(compileContentDirectory(fixtureDirectory).propertyList, result.propertyList);

    // The compiled bytes are loaded back with the program's own parser (here with an empty second
    // argument), and the counts and lookups below must match what the fixture sources declare.
    const std::variant<DataStore, QString> loaded = parseCatalogue(result.propertyList, {});
    ASSERT_TRUE(std::holds_alternative<DataStore>(loaded));
    const DataStore& store = std::get<DataStore>(loaded);
    EXPECT_EQ(store.genres.size(), 4);
    EXPECT_EQ(store.grooveCount, 4);
    EXPECT_EQ(store.exerciseCount, 3);
    const Pattern* rosanna = store.patternNamed(u"Rosanna");
    ASSERT_NE(rosanna, nullptr);
    EXPECT_EQ(rosanna->secondaryName(), QStringLiteral("Toto & friends"));
    const Pattern* rock = store.patternNamed(u"Rock 2");
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(rock->midi.bassLoopBars, 2);
    ASSERT_TRUE(rock->fills);
    EXPECT_EQ(rock->fills->size(), 2);
    EXPECT_EQ(store.patternNamed(u"Shuffle")->bars, 2);
}

// One generated content tree: the files to write and the exact diagnostics, in order, that
// compiling it must give.
struct TreeCase {
    const char* name;
    QList<std::pair<QString, QByteArray>> files; // path under the content folder, bytes
    QStringList expected;                        // "{dir}" stands for the content folder
};

// Lets googletest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const TreeCase& testCase, std::ostream* stream) {
    *stream << testCase.name;
}

class ContentTrees : public ::testing::TestWithParam<TreeCase> {};

// Any fault in a tree must both be reported as listed and leave the property list empty, so
// nothing is written from broken content.
TEST_P(ContentTrees, FaultsAcrossFilesNameTheirFiles) {
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const QString content = temporary.filePath(QStringLiteral("content"));
    // The folder is made even when a case has no files, so NoGenreFolders reaches the "no genre
    // folders" check instead of the "no such folder" report that AMissingFolderIsReported expects.
    QDir().mkpath(content);
    for (const auto& [path, bytes] : GetParam().files)
        ASSERT_TRUE(writeFile(content + QLatin1Char('/') + path, bytes));
    QStringList expected;
    for (const QString& text : GetParam().expected)
        expected.append(QString(text).replace(QStringLiteral("{dir}"), content));
    const CompileResult result = compileContentDirectory(content);
    EXPECT_EQ(diagnosticTexts(result), expected);
    EXPECT_TRUE(result.propertyList.isEmpty());
}

// A minimal faultless file: one sub-genre, one pattern with tempo 100, difficulty 1, a one-line
// description and an eight-step hi-hat groove. Tree cases built from it can only fail through the
// folder layout or clashes between files. In the messages, ":1" is the subgenre line and ":2" the
// pattern line.
QByteArray lesson(const char* subGenre, const char* pattern) {
    return QByteArray("subgenre: ") + subGenre + "\npattern: " + pattern +
           "\ntempo: 100\ndifficulty: 1\n> Text.\ngroove:\n hh x-x-x-x-\n";
}

// SubGenreInTwoFiles gives two diagnostics: one for the repeated identifier '01Rock' and one for
// the name left after the two-digit prefix, 'Rock'. SubGenreNameInTwoGenres shows that the clash
// is on the name only, because '01Shuffle' and '05Shuffle' both become 'Shuffle'. The last
// argument names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Trees, ContentTrees,
    ::testing::Values(
        TreeCase{"NoGenreFolders", {}, {"{dir}: no genre folders (such as '00Rock & Pop') in the folder"}},
        TreeCase{"FolderInsideAGenre",
                 {{"00Rock & Pop/rock.drums", lesson("01Rock", "01Rock 1")},
                  {"00Rock & Pop/more/extra.drums", lesson("02More", "01More")}},
                 {"{dir}/00Rock & Pop/more: folders inside a genre folder are not read; put its .drums files "
                  "in the "
                  "genre folder"}},
        TreeCase{"NotUtf8",
                 {{"00Rock & Pop/rock.drums", QByteArray("subgenre: 01R\xff\xfe\n")}},
                 {"{dir}/00Rock & Pop/rock.drums: is not UTF-8 text"}},
        // Folders of other content tools sit beside the genres and are not
        // read; a genre folder that lost its prefix still is.
        TreeCase{"OtherToolsFoldersAreNotGenres",
                 {{"videos/Technique-Grip.video", QByteArray("source: grip.mov\n")},
                  {"desktop/app.desktop", QByteArray("[Desktop Entry]\n")},
                  {"Rock/rock.drums", lesson("01Rock", "01Rock 1")}},
                 {"{dir}/Rock: a genre folder is named with a two-digit sort prefix and a name, such as "
                  "'03Funk', not 'Rock'"}},
        TreeCase{"GenreWithoutPrefix",
                 {{"Rock/rock.drums", lesson("01Rock", "01Rock 1")}},
                 {"{dir}/Rock: a genre folder is named with a two-digit sort prefix and a name, such as "
                  "'03Funk', not 'Rock'"}},
        TreeCase{"TwoHitsSubGenres",
                 {{"80Hits/a.drums", lesson("00Hits", "01Rosanna=Toto")},
                  {"80Hits/b.drums", lesson("01More Hits", "01Cold Sweat=James Brown")}},
                 {"{dir}/80Hits/b.drums:1: the Hits genre holds one sub-genre only, the one in "
                  "{dir}/80Hits/a.drums"}},
        TreeCase{
            "SubGenreInTwoFiles",
            {{"00Rock & Pop/a.drums", lesson("01Rock", "01Rock 1")},
             {"00Rock & Pop/b.drums", lesson("01Rock", "02Rock 2")}},
            {"{dir}/00Rock & Pop/b.drums:1: sub-genre '01Rock' is already in {dir}/00Rock & Pop/a.drums:1",
             "{dir}/00Rock & Pop/b.drums:1: a sub-genre named 'Rock' is already in {dir}/00Rock & "
             "Pop/a.drums:1; "
             "their pictures would share names"}},
        TreeCase{"SubGenreNameInTwoGenres",
                 {{"00Rock & Pop/a.drums", lesson("01Shuffle", "01Shuffle 1")},
                  {"02Jazz & Blues/b.drums", lesson("05Shuffle", "01Blues Shuffle")}},
                 {"{dir}/02Jazz & Blues/b.drums:1: a sub-genre named 'Shuffle' is already in {dir}/00Rock & "
                  "Pop/a.drums:1; their pictures would share names"}},
        TreeCase{"PatternIdentifierInTwoSubGenres",
                 {{"00Rock & Pop/a.drums", lesson("01Rock", "01Groove 1")},
                  {"01Funk & Soul/b.drums", lesson("01Funk", "01Groove 1")}},
                 {"{dir}/01Funk & Soul/b.drums:2: pattern identifier '01Groove 1' is already used in "
                  "{dir}/00Rock & "
                  "Pop/a.drums:2; favourites and completion marks would find the other one"}}),
    [](const ::testing::TestParamInfo<TreeCase>& info) { return std::string(info.param.name); });

// A folder that does not exist gives exactly one diagnostic, prefixed with the path as it was
// given.
TEST(ContentDirectory, AMissingFolderIsReported) {
    const CompileResult result = compileContentDirectory(QStringLiteral("/nonexistent/content"));
    EXPECT_EQ(diagnosticTexts(result), QStringList{"/nonexistent/content: no such folder"});
}

// The command-line tool: what content authors and the regeneration script run.
struct CommandCase {
    // Shown as the instance's name by googletest.
    const char* name;
    // Arguments passed to the compiler tool once the placeholders are replaced.
    QStringList arguments; // "{content}" and "{output}" are replaced
    // Writes a file with tempo 500 and no description instead of the valid lesson.
    bool brokenContent;
    int exitCode;
    // Expected start of the output stream; an empty string means the stream must be empty.
    const char* standardOutputStart;
    const char* standardErrorStart;
    // True when the output file must end up holding the compiled catalogue; false when it must
    // still read "previous".
    bool outputReplaced;
};

void PrintTo(const CommandCase& testCase, std::ostream* stream) {
    *stream << testCase.name;
}

class CompilerCommand : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CompilerCommand, WritesOnlyOnSuccessAndReportsFaultsOnStandardError) {
    const CommandCase& testCase = GetParam();
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const QString content = temporary.filePath(QStringLiteral("content"));
    const QString output = temporary.filePath(QStringLiteral("DrumPatterns.plist"));
    ASSERT_TRUE(writeFile(content + QStringLiteral("/00Rock & Pop/rock.drums"),
                          testCase.brokenContent
                              ? QByteArray("subgenre: 01Rock\npattern: 01Rock 1\ntempo: 500\n")
                              : lesson("01Rock", "01Rock 1")));
    // The output is filled with a known text first, so the test can tell whether the tool wrote to
    // it.
    ASSERT_TRUE(writeFile(output, "previous"));

    QStringList arguments;
    for (const QString& argument : testCase.arguments)
        arguments.append(QString(argument)
                             .replace(QStringLiteral("{content}"), content)
                             .replace(QStringLiteral("{output}"), output));
    QProcess process;
    process.start(QStringLiteral(QUINTAVO_CONTENT_COMPILER), arguments);
    // The tool has 30 seconds to finish.
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), testCase.exitCode);
    // The temporary path is turned back into "{content}" so the expected starts do not depend on
    // it.
    const QString standardOutput =
        QString::fromUtf8(process.readAllStandardOutput()).replace(content, QStringLiteral("{content}"));
    const QString standardError =
        QString::fromUtf8(process.readAllStandardError()).replace(content, QStringLiteral("{content}"));
    const auto begins = [](const QString& text, const char* start) {
        // An empty expected start has to mean an empty stream, because startsWith("") holds for
        // any text.
        return *start == '\0' ? text.isEmpty() : text.startsWith(QString::fromUtf8(start));
    };
    EXPECT_TRUE(begins(standardOutput, testCase.standardOutputStart)) << standardOutput.toStdString();
    EXPECT_TRUE(begins(standardError, testCase.standardErrorStart)) << standardError.toStdString();
    const QByteArray written = fileBytes(output);
    // When the tool writes, its file must equal the in-process compile of the same folder byte for
    // byte.
    if (testCase.outputReplaced)
        EXPECT_EQ(written, compileContentDirectory(content).propertyList);
    else
        EXPECT_EQ(written, QByteArray("previous"));
}

// The exit codes: 0 for a compile, a check or a dump that succeeds; 1 when the content has faults
// or the dump names no pattern without faults; 2 for a usage error such as a missing output path.
// --check and --dump both leave the output file as it was.
INSTANTIATE_TEST_SUITE_P(
    Runs, CompilerCommand,
    ::testing::Values(
        CommandCase{
            "Compiles", {"{content}", "{output}"}, false, 0, "1 genres, 1 sub-genres, 1 patterns", "", true},
        CommandCase{"CheckWritesNothing", {"--check", "{content}"}, false, 0, "1 genres", "", false},
        CommandCase{"DumpPrintsTheTimeline",
                    {"--dump", "Rock 1", "{content}"},
                    false,
                    0,
                    "01Rock 1 ({content}/00Rock & Pop/rock.drums:2)",
                    "",
                    false},
        CommandCase{"DumpOfAnUnknownPattern",
                    {"--dump", "Nothing", "{content}"},
                    false,
                    1,
                    "",
                    "no pattern named 'Nothing' without faults",
                    false},
        CommandCase{"FaultsLeaveTheOutputAlone",
                    {"{content}", "{output}"},
                    true,
                    1,
                    "",
                    "{content}/00Rock & Pop/rock.drums:2: the pattern has no description",
                    false},
        CommandCase{
            "MissingOutputArgument", {"{content}"}, false, 2, "", "usage: quintavo-content-compiler", false}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

} // namespace
