// Writes every sound effect and song of the game into one folder:
//   soundgen OUT_DIR
// Deterministic: the same sources always give the same bytes.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "AudioFiles.h"
#include "Effects.h"
#include "Mastering.h"
#include "Song.h"

using namespace soundgen;

namespace {

// Songs sit at the loudness of other games' music, with their true peak kept under -1 dBTP in the
// file the game plays.
constexpr double kSongLoudness = -14.0;
constexpr double kSongCeiling = -1.0;

struct Job {
    std::string name;
    std::function<std::string()> make;
};

std::vector<Job> allJobs() {
    std::vector<Job> jobs;
    jobs.push_back({"motor2.wav", [] { return encodeWav(engineLoop()); }});
    const int crashes[] = {1, 3, 4};
    for (int n : crashes) {
        jobs.push_back({"bikeCrash" + std::to_string(n) + ".wav", [n] { return encodeWav(crashSound(n)); }});
    }
    for (int n = 1; n <= 3; ++n) {
        jobs.push_back({"bear" + std::to_string(n) + ".wav", [n] { return encodeWav(bearGrowl(n)); }});
    }
    for (int n = 1; n <= 5; ++n) {
        jobs.push_back({"bearOuch" + std::to_string(n) + ".wav", [n] { return encodeWav(bearOuch(n)); }});
    }
    jobs.push_back({"C5.wav", [] { return encodeWav(beepC5()); }});
    jobs.push_back({"buttonClick_1.wav", [] { return encodeWav(buttonClick()); }});
    for (int n = 1; n <= 18; ++n) {
        jobs.push_back({"race" + std::to_string(n) + ".mp3", [n] {
                            StereoBuffer song = composeSong(n);
                            return masterSong(song.left, song.right, kSongLoudness, kSongCeiling, 160);
                        }});
    }
    return jobs;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: soundgen OUT_DIR\n");
        return 2;
    }
    const std::string directory = std::string(argv[1]) + "/";
    if (::mkdir(argv[1], 0755) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "soundgen: cannot create %s\n", argv[1]);
        return 1;
    }
    const std::vector<Job> jobs = allJobs();

    // Songs dominate the time; each job is independent, so they share the machine's cores.
    std::vector<int> failed(jobs.size(), 0);
    const unsigned workers = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> threads;
    for (unsigned w = 0; w < workers; ++w) {
        threads.emplace_back([&, w] {
            for (size_t j = w; j < jobs.size(); j += workers) {
                const std::string bytes = jobs[j].make();
                failed[j] = bytes.empty() || !writeFile(directory + jobs[j].name, bytes);
            }
        });
    }
    for (std::thread& t : threads) t.join();

    int failures = 0;
    for (size_t j = 0; j < jobs.size(); ++j) {
        if (failed[j]) {
            std::fprintf(stderr, "soundgen: could not make %s\n", jobs[j].name.c_str());
            ++failures;
        }
    }
    return failures ? 1 : 0;
}
