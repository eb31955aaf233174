// quillmark-inspect: looks into the app's files for support and tests.
//
//   quillmark-inspect save FILE                        the save record as one line of JSON
//   quillmark-inspect save --from-json FILE --out FILE  a save file from such JSON
//
// The token is printed as "********" (an empty token stays empty). Reading
// JSON back refuses that mask instead of writing it, which would leave a save
// file whose session no backend accepts: give the real token, or leave the
// member out for an empty one. Members left out keep their defaults.
// Exit status: 0 done, 1 a file could not be read, decoded or written (one
// line on stderr says why), 2 bad usage.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "core/SaveController.h"
#include "core/SaveControllerJson.h"
#include "platform/Error.h"
#include "platform/json/JsonRecord.h"

namespace {

constexpr const char* kTokenMask = "********";

Result<std::string> ReadFile(const std::string& path) {
    // An ifstream opens a directory and reads nothing, which would be
    // reported as an empty or truncated file.
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return Fail("cannot read " + path + ": it is a directory, not a file");
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail("cannot read " + path + ": " + std::strerror(errno));
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) return Fail("cannot read " + path);
    return bytes.str();
}

// The save file holds a session token: only its owner may read it.
Result<void> WriteFile(const std::string& path, const std::string& bytes) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return Fail("cannot write " + path + ": " + std::strerror(errno));
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            int err = n < 0 ? errno : EIO;
            close(fd);
            return Fail("cannot write " + path + ": " + std::strerror(err));
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (close(fd) != 0) return Fail("cannot write " + path + ": " + std::strerror(errno));
    return {};
}

int Failed(const std::string& reason) {
    std::fprintf(stderr, "%s\n", reason.c_str());
    return 1;
}

int PrintSave(const std::string& path) {
    auto bytes = ReadFile(path);
    if (!bytes) return Failed(bytes.error().message);
    auto record = SaveController::Decode(*bytes);
    if (!record) return Failed(path + ": " + record.error().message);
    if (!record->token.empty()) record->token = kTokenMask;
    std::printf("%s\n", json::WriteObject(*record).c_str());
    return 0;
}

int SaveFromJson(const std::string& jsonPath, const std::string& outPath) {
    auto text = ReadFile(jsonPath);
    if (!text) return Failed(text.error().message);
    auto record = json::ReadObject<SaveController>(*text);
    if (!record) return Failed(jsonPath + ": " + record.error().message);
    if (record->token == kTokenMask)
        return Failed(jsonPath +
                      ": the token is masked; give the real token, or leave the member out for an empty one");
    if (auto written = WriteFile(outPath, record->Encode()); !written) return Failed(written.error().message);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Looks into Quillmark's files."};
    app.require_subcommand(1);
    CLI::App* save = app.add_subcommand("save", "Print a save file as JSON, or write one from JSON");
    std::string file, fromJson, out;
    auto* fileOption = save->add_option("FILE", file, "Save file to print");
    auto* fromOption = save->add_option("--from-json", fromJson, "JSON of a save record to write");
    auto* outOption = save->add_option("--out", out, "Save file to write");
    fromOption->needs(outOption);
    outOption->needs(fromOption);
    fileOption->excludes(fromOption);
    // CLI11 would call an unknown word a missing subcommand.
    if (argc >= 2 && argv[1][0] != '-' && !save->check_name(argv[1])) {
        std::fprintf(stderr, "unknown subcommand '%s' (the subcommand is: save)\n", argv[1]);
        return 2;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }
    if (save->parsed()) {
        if (!fromJson.empty()) return SaveFromJson(fromJson, out);
        if (!file.empty()) return PrintSave(file);
        std::fprintf(stderr, "save needs FILE, or --from-json FILE --out FILE\n");
        return 2;
    }
    return 2;
}
