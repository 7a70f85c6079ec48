// SPDX-License-Identifier: GPL-3.0-or-later
// A child for the kill test: rewrites every record and save slot of a game folder over
// and over with the player's own formats and atomic write, alternating two versions of
// each, and reports each finished write with one byte on standard output. The test kills
// it at arbitrary moments. With "read FILE" it marks lines 1, 2, 3 ... read in FILE
// instead, one at a time as a reader reads pages, and reports each once it is written.
#include "kill/record_versions.h"
#include "platform/read_record.h"
#include "platform/seq_file.h"

#include <cstring>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "read") == 0) {
        tess::ReadRecord read(argv[2]);
        for (std::uint64_t page = read.size() + 1;; ++page) {
            read.add(page);
            if (!read.flush()) return 1;
            if (::write(1, "w", 1) != 1) return 1;
        }
    }
    if (argc != 2) return 2;
    const std::filesystem::path folder = argv[1];
    for (unsigned round = 0;; ++round) {
        for (const auto& record : tess::test::recordVersions()) {
            if (!tess::writeFileAtomically(folder / record.name, record.versions[round % 2])) return 1;
            if (::write(1, "w", 1) != 1) return 1;
        }
    }
}
