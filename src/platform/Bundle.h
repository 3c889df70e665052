#pragma once

#include <QString>

#include <optional>

namespace quintavo::Bundle {

// The folder that holds everything the program ships with: the folder named by
// $QUINTAVO_RESOURCE_DIR when set, else "resources" beside the executable,
// else "../share/quintavo" from the executable (an installed layout).
QString resourceDirectory();

// The path of the resource "<name>.<type>" when it exists. Names are plain
// file names: anything with a path separator finds nothing.
std::optional<QString> pathForResource(const QString& name, const QString& type);

} // namespace quintavo::Bundle
