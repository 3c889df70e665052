// The deployment values (analytics identifier, addresses, link table,
// display overrides) on arbitrary bytes.
#include "platform/DeploymentSettings.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)quintavo::DeploymentSettings::parse(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    return 0;
}
