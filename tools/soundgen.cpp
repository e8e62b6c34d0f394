// Synthesises the game's sounds into <res>/Sound/ as 16-bit mono WAV files.
// Regenerate from the project root with:   build/soundgen res/
// Every sample follows from the note tables below, so two runs write the same bytes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace {

// The format the game's mixer plays without converting.
constexpr int kRate = plat::Audio::kSampleRate;
static_assert(plat::Audio::kChannels == 1, "the files are written mono");
constexpr double kPi = 3.14159265358979323846;

// A plucked or struck note: a fast rise, then an exponential fall; a few
// harmonics give it a soft bell or marimba colour.
struct Note {
    double start;         // seconds
    double length;        // seconds until it has died away
    double hz;            // first pitch
    double amp;           // peak, full scale 1
    double endHz = 0;     // a glide to this pitch over the note; 0 for none
    double bright = 0.3;  // weight of the second and third harmonics
};

double Midi(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// Mixes the notes into `seconds` of samples. A looped sound wraps each note's
// tail round to the beginning, so the loop has no seam.
std::vector<double> Mix(const std::vector<Note>& notes, double seconds, bool loop) {
    const int total = static_cast<int>(std::lround(seconds * kRate));
    std::vector<double> out(total, 0.0);
    for (const Note& n : notes) {
        const int first = static_cast<int>(std::lround(n.start * kRate));
        const int count = static_cast<int>(std::lround(n.length * kRate));
        const double attack = 0.006;
        double phase = 0;
        for (int i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double glide = n.endHz > 0 ? n.hz + (n.endHz - n.hz) * t / n.length : n.hz;
            phase += 2 * kPi * glide / kRate;
            const double rise = std::min(1.0, t / attack);
            // Falls to about -60 dB by the end of the note, then a short fade to silence.
            const double fall = std::exp(-6.9 * t / n.length) * std::min(1.0, (count - i) / 64.0);
            const double wave = std::sin(phase) + n.bright * 0.6 * std::sin(2 * phase) +
                                n.bright * 0.25 * std::sin(3 * phase);
            const double sample = n.amp * rise * fall * wave / (1 + n.bright * 0.85);
            const int at = first + i;
            if (loop)
                out[at % total] += sample;
            else if (at < total)
                out[at] += sample;
        }
    }
    return out;
}

void Put16(std::string& bytes, int value) {
    bytes.push_back(static_cast<char>(value & 0xff));
    bytes.push_back(static_cast<char>((value >> 8) & 0xff));
}
void Put32(std::string& bytes, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>(value >> shift));
}

std::string Wav(const std::vector<double>& samples) {
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::string bytes = "RIFF";
    Put32(bytes, 36 + dataBytes);
    bytes += "WAVEfmt ";
    Put32(bytes, 16);
    Put16(bytes, 1);  // PCM
    Put16(bytes, 1);  // mono
    Put32(bytes, kRate);
    Put32(bytes, kRate * 2);
    Put16(bytes, 2);
    Put16(bytes, 16);
    bytes += "data";
    Put32(bytes, dataBytes);
    for (const double s : samples) {
        const long value = std::lround(std::clamp(s, -1.0, 1.0) * 32767);
        Put16(bytes, static_cast<int>(value));
    }
    return bytes;
}

struct Sound {
    const char* name;
    std::vector<Note> notes;
    double seconds;
    bool loop = false;
};

// The title's tune: a slow pentatonic line over a soft bass, 24 beats of a quarter second.
Sound TitleTune() {
    const int melody[] = {72, 76, 79, 76, 81, 79, 76, 74, 72, 74, 76, 79,
                          76, 74, 72, 69, 72, 74, 76, 74, 72, 69, 67, 72};
    const int bass[] = {48, 45, 41, 43, 48, 43};  // one every four beats
    const double beat = 0.25;
    Sound tune{"title", {}, 24 * beat, true};
    for (int i = 0; i < 24; ++i)
        tune.notes.push_back({i * beat, 0.9, Midi(melody[i]), 0.16, 0, 0.35});
    for (int i = 0; i < 6; ++i)
        tune.notes.push_back({i * 4 * beat, 1.6, Midi(bass[i]), 0.14, 0, 0.15});
    return tune;
}

std::vector<Sound> Sounds() {
    return {
        // A difference found: two bright bell notes going up.
        {"found", {{0, 0.3, Midi(88), 0.4, 0, 0.4}, {0.07, 0.35, Midi(95), 0.35, 0, 0.4}}, 0.45},
        // A tap on nothing: a soft low knock falling in pitch.
        {"miss", {{0, 0.16, 260, 0.45, 150, 0.1}}, 0.18},
        // A level passed: a rising major arpeggio that rings out.
        {"passed",
         {{0, 0.4, Midi(72), 0.3},
          {0.11, 0.4, Midi(76), 0.3},
          {0.22, 0.4, Midi(79), 0.3},
          {0.33, 0.9, Midi(84), 0.35},
          {0.33, 0.9, Midi(76), 0.15}},
         1.25},
        // A button press: a short wooden tick.
        {"button", {{0, 0.05, 1400, 0.3, 900, 0.2}}, 0.06},
        // A video watched to its end: a two-note chime.
        {"video", {{0, 0.5, Midi(81), 0.3, 0, 0.5}, {0.16, 0.6, Midi(88), 0.3, 0, 0.5}}, 0.8},
        TitleTune(),
    };
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: soundgen RES_DIR   (writes RES_DIR/Sound/*.wav)\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "Sound";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "soundgen: cannot make %s: %s\n", folder.c_str(),
                     error.message().c_str());
        return 1;
    }
    for (const Sound& sound : Sounds()) {
        const std::filesystem::path file = folder / (std::string(sound.name) + ".wav");
        const std::string bytes = Wav(Mix(sound.notes, sound.seconds, sound.loop));
        std::ofstream out(file, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", file.c_str());
            return 1;
        }
        std::printf("%s: %zu bytes\n", file.c_str(), bytes.size());
    }
    return 0;
}
