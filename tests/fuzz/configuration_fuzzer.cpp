// libFuzzer target for the whole configuration step: the bytes become
// configuration.xml in a data folder of the fuzzer's own; the step must
// neither crash nor hang, and its results must agree with its status lines.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "configuration.h"
#include "ofDataPath.h"
#include "support/capture.h"

namespace {

const std::string loaded = "config configuration.xml loaded\n";
const std::string notLoaded = "config configuration.xml NOT loaded\n";

// A data folder of this process's own, made by mkdtemp (in memory where
// /dev/shm exists: one file write per input) and removed at exit.
class ScratchFolder {
public:
    ScratchFolder() {
        const char* shm = "/dev/shm";
        const std::filesystem::path base =
            std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
        std::string name = (base / "takecaller-fuzz-XXXXXX").string();
        if (::mkdtemp(name.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        folder = name;
        ofSetDataPathRoot(folder);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return folder; }

private:
    std::filesystem::path folder;
};

const std::filesystem::path& dataFolder() {
    static const ScratchFolder scratch;
    return scratch.path();
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Each line of standard error is the loaded line or an error of the XML
// settings reader, and none hides a line break.
bool wellFormedErrors(const std::string& text) {
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            return false;
        }
        const std::string line = text.substr(start, end - start + 1);
        if (line != loaded && line.rfind("[ error ] ofxXmlSettings: ", 0) != 0) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file = dataFolder() / "configuration.xml";
    if (std::FILE* out = std::fopen(file.c_str(), "wb")) {
        std::fwrite(data, 1, size, out);
        std::fclose(out);
    }

    StreamCapture capture;
    const Configuration configuration = readConfiguration();
    const std::string& host = configuration.host;
    const int port = configuration.port;
    const std::string out = capture.standardOutput();
    const std::string err = capture.standardError();

    const bool wasLoaded = endsWith(err, loaded);
    if ((port == -1) != (out == notLoaded) || (port != -1 && !out.empty()) || !wellFormedErrors(err) ||
        (!wasLoaded && (!host.empty() || port != -1))) {
        std::fprintf(stderr, "inconsistent outcome: host \"%s\" port %d\nstdout: %s\nstderr: %s\n",
                     host.c_str(), port, out.c_str(), err.c_str());
        std::abort();
    }
    return 0;
}
