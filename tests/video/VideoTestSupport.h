#pragma once

#include "EventLoopWait.h"

#include "catalogue/Pattern.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

namespace quintavo::test {

// A resource folder of its own for one test: QUINTAVO_RESOURCE_DIR points at
// it while the object lives. The symbol font is linked in from the shipped
// resources, since every toolbar button needs it.
class ResourceFolder {
public:
    ResourceFolder();
    ~ResourceFolder();
    ResourceFolder(const ResourceFolder&) = delete;
    ResourceFolder& operator=(const ResourceFolder&) = delete;

    // Copies the small H.264/AAC test clip in as "<name>.mov".
    QString addVideo(const QString& name) const;
    QString path() const { return folder.path(); }

private:
    QTemporaryDir folder;
    QByteArray previous;
    bool hadPrevious = false;
};

// A lesson whose fullName is "Basics-<name>".
Pattern lesson(const QString& name, const QString& genre = QStringLiteral("Technique"));

// The clip committed beside the tests: 2 s, 160 × 90, H.264 with AAC, made by
//   ffmpeg -f lavfi -i testsrc2=size=160x90:rate=30:duration=2
//          -f lavfi -i sine=frequency=440:duration=2 -c:v libx264 -preset veryslow
//          -crf 35 -pix_fmt yuv420p -c:a aac -b:a 32k -shortest -map_metadata -1
//          -fflags +bitexact -movflags +faststart clip.mov
QString testClipPath();

// Runs the event loop until the condition holds; false if it never does in
// the given time (a generous bound for a stuck decoder, not a timing check).
bool waitUntil(const std::function<bool()>& condition, int limitMilliseconds = 20000);

} // namespace quintavo::test
