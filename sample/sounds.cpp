// The sample world's sounds: waves synthesised from seeded noise and tones, written with our own
// RIFF writer under "wav\", and "wav\sound.dat" written from the tables below by picture name.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "sample/sample_world.h"

namespace sample {

namespace {

// Sweep, Knock, Vowel, Cry, Chime and FightLoop compute at this rate, so their waves must be
// written with it too. With 11025 in the header they would play at half speed, an octave lower.
constexpr uint32_t kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// A small deterministic noise source.
class Noise {
 public:
  // The odd multiplier maps different seeds to different states, so neighbouring seeds such as 1
  // and 2 start far apart.
  explicit Noise(uint32_t seed) : state_(seed * 2654435761u + 1) {}
  double Next() {
    // The unsigned state wraps modulo 2^32 by design. Read as signed and divided by 2^31, it gives
    // values from -1 to just below 1, the same run for the same seed.
    state_ = state_ * 1664525u + 1013904223u;
    return double(int32_t(state_)) / 2147483648.0;
  }

 private:
  uint32_t state_;
};

// Low byte first, as RIFF wants it. Bits above the sixteenth are dropped, which Put32 relies on
// for its two halves.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
  for (int k = 0; k < 4; ++k) out.push_back(uint8_t(tag[k]));
}

// A PCM RIFF file of samples in -1..1 (interleaved when stereo).
std::vector<uint8_t> RiffWave(const std::vector<double>& samples, uint32_t rate, int channels,
                              int bits) {
  std::vector<uint8_t> data;
  for (double s : samples) {
    // Sums of tones and noise may pass 1. Without the clamp the cast to 16 bits would wrap a loud
    // peak to the opposite sign.
    double v = std::max(-1.0, std::min(1.0, s));
    if (bits == 8) {
      // 8-bit PCM is unsigned around 128: -1 becomes 1, 0 becomes 128 and 1 becomes 255. 16-bit
      // PCM is signed, from -32767 to 32767.
      data.push_back(uint8_t(std::lround(v * 127.0) + 128));
    } else {
      Put16(data, uint16_t(int16_t(std::lround(v * 32767.0))));
    }
  }
  // Bytes per frame over all channels: 16-bit stereo gives 2 * 16 / 8 = 4, 8-bit mono gives 1.
  uint16_t align = uint16_t(channels * bits / 8);
  std::vector<uint8_t> out;
  out.reserve(44 + data.size());
  PutTag(out, "RIFF");
  // Counts what follows this field: "WAVE", the fmt header and its 16 bytes, the data header and
  // the samples. That is 36 plus the data, or the 44-byte header less its first 8.
  Put32(out, uint32_t(4 + 8 + 16 + 8 + data.size()));
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);
  Put16(out, 1);
  Put16(out, uint16_t(channels));
  Put32(out, rate);
  Put32(out, rate * align);
  Put16(out, align);
  Put16(out, uint16_t(bits));
  PutTag(out, "data");
  Put32(out, uint32_t(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// A linear rise over `attack` seconds times a decay that already runs from t = 0, so the peak
// stays below 1: attack 0.003 and decay 0.025 reach exp(-0.12), about 0.89.
double Envelope(double t, double attack, double decay) {
  return (t < attack ? t / attack : 1.0) * std::exp(-t / decay);
}

// A step: a thud of filtered noise; 'brightness' 0 (soft) to 1 (hard).
std::vector<double> Step(uint32_t seed, uint32_t rate, double brightness, double pitch) {
  Noise noise(seed);
  size_t n = rate * 12 / 100;
  std::vector<double> out(n);
  double low = 0;
  for (size_t k = 0; k < n; ++k) {
    double t = double(k) / rate;
    // A one-pole low-pass: `low` moves part of the way to each new noise value. Brightness 0.05
    // moves it by 0.075 and sounds dull, 0.9 moves it by 0.5 and lets more of the hiss through.
    low += (noise.Next() - low) * (0.05 + 0.5 * brightness);
    out[k] = 0.6 * Envelope(t, 0.003, 0.025) * (low + 0.3 * std::sin(2 * kPi * pitch * t));
  }
  return out;
}

std::vector<double> Splash(uint32_t seed, uint32_t rate) {
  Noise noise(seed);
  size_t n = rate * 25 / 100;
  std::vector<double> out(n);
  for (size_t k = 0; k < n; ++k) {
    double t = double(k) / rate;
    // Unfiltered noise whose level swings nine times a second between 0.2 and 1.0 under the
    // envelope.
    out[k] = 0.4 * Envelope(t, 0.01, 0.06) * noise.Next() * (0.6 + 0.4 * std::sin(2 * kPi * 9 * t));
  }
  return out;
}

// A creak or slide: a tone sweeping from f0 to f1 with a little noise.
std::vector<double> Sweep(uint32_t seed, double seconds, double f0, double f1, double noiseLevel) {
  Noise noise(seed);
  size_t n = size_t(kRate * seconds);
  std::vector<double> out(n);
  double phase = 0;
  for (size_t k = 0; k < n; ++k) {
    double t = double(k) / kRate;
    double f = f0 + (f1 - f0) * t / seconds;
    // The phase is summed step by step because f changes. With sin(2 * pi * f * t) instead, a
    // sweep from 220 to 330 would really end at 440.
    phase += 2 * kPi * f / kRate;
    // Fades in over 20 ms and out over 50 ms, so the wave starts and ends near zero without a
    // click.
    double env = std::min(1.0, t / 0.02) * std::min(1.0, (seconds - t) / 0.05);
    out[k] = 0.5 * env * (std::sin(phase) * (1 - noiseLevel) + noise.Next() * noiseLevel);
  }
  return out;
}

// A struck tone of fixed length, 0.15 seconds; f alone makes it a dull thud (60) or a metallic
// click (1400).
std::vector<double> Knock(uint32_t seed, double f) {
  Noise noise(seed);
  size_t n = kRate * 15 / 100;
  std::vector<double> out(n);
  for (size_t k = 0; k < n; ++k) {
    double t = double(k) / kRate;
    out[k] = 0.7 * Envelope(t, 0.002, 0.03) * (std::sin(2 * kPi * f * t) + 0.3 * noise.Next());
  }
  return out;
}

// A vowel: a voiced tone with two formants.
std::vector<double> Vowel(double seconds, double pitch, double f1, double f2) {
  size_t n = size_t(kRate * seconds);
  std::vector<double> out(n);
  for (size_t k = 0; k < n; ++k) {
    double t = double(k) / kRate;
    double env = std::min(1.0, t / 0.05) * std::min(1.0, (seconds - t) / 0.1);
    double v = 0;
    // Twelve harmonics of the pitch, each weighted by its nearness to f1 and f2, with 0.05 as a
    // floor. The count matters: at pitch 190 the twelfth, 2280, is the one that comes nearest to
    // an f2 of 2300.
    for (int h = 1; h <= 12; ++h) {
      double f = pitch * h;
      double weight = std::exp(-std::pow((f - f1) / 150, 2)) +
                      0.6 * std::exp(-std::pow((f - f2) / 250, 2)) + 0.05;
      v += weight * std::sin(2 * kPi * f * t) / h;
    }
    out[k] = 0.35 * env * v;
  }
  return out;
}

std::vector<double> Cry(uint32_t seed, double pitch) {
  // The vowel gets a second, linear fade down to zero. The noise is added after that fade, so it
  // keeps its level of 0.05 throughout.
  std::vector<double> out = Vowel(0.45, pitch, 700, 1200);
  Noise noise(seed);
  for (size_t k = 0; k < out.size(); ++k)
    out[k] = out[k] * (1 - double(k) / out.size()) + 0.05 * noise.Next();
  return out;
}

std::vector<double> Chime(int n) {
  // n counts semitones above 523.25 Hz, so 12 doubles the frequency. The partial at 2.76 times the
  // tone is not a harmonic, which gives the sound of a bell.
  double f = 523.25 * std::pow(2.0, n / 12.0);
  size_t len = kRate * 6 / 10;
  std::vector<double> out(len);
  for (size_t k = 0; k < len; ++k) {
    double t = double(k) / kRate;
    out[k] = 0.4 * Envelope(t, 0.004, 0.2) *
             (std::sin(2 * kPi * f * t) + 0.3 * std::sin(2 * kPi * 2.76 * f * t));
  }
  return out;
}

// About three seconds of stereo drums and a bass line, whole bars so that it loops seamlessly.
std::vector<double> FightLoop() {
  const double bpm = 160;
  const int beats = 8;
  // 22050 * 60 / 160 * 8 = 66150 frames, exactly three seconds; `out` holds two samples for each.
  size_t frames = size_t(std::lround(kRate * 60.0 / bpm * beats));
  std::vector<double> out(frames * 2, 0.0);
  Noise noise(77);
  // Semitones from 55 Hz, one per beat: 3 gives about 65.4 Hz, -2 about 49.
  const int bass[beats] = {0, 0, 3, 0, 5, 3, 0, -2};
  size_t beat = frames / beats;
  for (size_t k = 0; k < frames; ++k) {
    // A beat is 8268 frames after rounding down, so the last six frames get b = 8. The modulo
    // below keeps them inside the bass table.
    size_t b = k / beat;
    double t = double(k % beat) / kRate;
    double f = 55.0 * std::pow(2.0, bass[b % beats] / 12.0);
    // t restarts with each beat, so the drum is struck anew. The factor (1 - t) makes its pitch
    // fall from 60 Hz. The bass line runs on k instead and isn't cut at the beats.
    double drum = Envelope(t, 0.001, 0.05) * std::sin(2 * kPi * 60 * t * (1 - t));
    double hat = (b % 2 ? 0.3 : 0.15) * Envelope(t, 0.001, 0.01) * noise.Next();
    double line = 0.3 * std::sin(2 * kPi * f * double(k) / kRate);
    // The hat has opposite signs left and right: it sounds wide and cancels out when both channels
    // are mixed to mono.
    out[2 * k] = 0.5 * (drum + line) + hat;
    out[2 * k + 1] = 0.5 * (drum + line) - hat;
  }
  return out;
}

std::vector<double> Gulp() {
  std::vector<double> out;
  for (int g = 0; g < 3; ++g) {
    // Three falling sweeps starting at 300, 260 and 220 Hz, with 50 ms of silence after each.
    std::vector<double> part = Sweep(30 + g, 0.12, 300 - 40 * g, 140, 0.1);
    out.insert(out.end(), part.begin(), part.end());
    out.insert(out.end(), kRate / 20, 0.0);
  }
  return out;
}

// Wants the exact name and returns the first match, or -1, which the caller must check before
// using it as a tile number.
int IndexOf(const std::vector<TDrawnPicture>& pictures, const std::string& name) {
  for (size_t k = 0; k < pictures.size(); ++k)
    if (pictures[k].name == name) return int(k);
  return -1;
}

// Floor kinds by tile picture name.
struct Ground {
  const char* kind;
  std::vector<std::string> tiles;
};

}  // namespace

void AddSounds(CSampleOutput& output) {
  auto add = [&](const std::string& name, const std::vector<double>& wave, uint32_t rate = kRate,
                 int channels = 1, int bits = 16) {
    output.Add("wav\\" + name, RiffWave(wave, rate, channels, bits));
  };
  std::string dat;
  auto line = [&](const std::string& text) { dat += text + "\n"; };

  // Footsteps by ground; the tiles of each kind come from the floor pictures' names.
  std::vector<TDrawnPicture> tiles = DrawFloorTiles();
  const Ground grounds[] = {{"soft", {"earth", "grass", "sand"}},
                            {"hard", {"cobbles", "flagstones"}},
                            {"planks", {"planks"}},
                            {"water", {"water"}}};
  uint32_t seed = 1;
  // Each ground takes two seeds, one per foot: soft 1 and 2, hard 3 and 4, planks 5 and 6, water 7
  // and 8. A ground inserted in the middle changes the noise of those after it.
  for (const Ground& ground : grounds) {
    std::string kind = ground.kind;
    bool water = kind == "water";
    // Rate and bits go both to the synthesis or encoding and to the header, so they must be passed
    // on together.
    uint32_t rate = water ? 11025 : kRate;
    int bits = water ? 8 : 16;
    double brightness = kind == "soft" ? 0.05 : kind == "hard" ? 0.9 : 0.4;
    double pitch = kind == "planks" ? 180 : 90;
    add("step_" + kind + "_l.wav", water ? Splash(seed, rate) : Step(seed, rate, brightness, pitch),
        rate, 1, bits);
    add("step_" + kind + "_r.wav",
        water ? Splash(seed + 1, rate) : Step(seed + 1, rate, brightness, pitch * 1.06), rate, 1,
        bits);
    seed += 2;
    for (const std::string& tile : ground.tiles) {
      int n = IndexOf(tiles, tile);
      if (n < 0) continue;
      // A range of one tile each, since tiles of the same kind need not be neighbours in the
      // picture list.
      line("set tile range " + std::to_string(n) + "," + std::to_string(n));
      line("set left foot step_" + kind + "_l.wav");
      line("set right foot step_" + kind + "_r.wav");
    }
  }

  // Doors and chests: actions 0 open, 1 shut, 2 unlock.
  add("door_open.wav", Sweep(11, 0.6, 220, 330, 0.3));
  add("door_shut.wav", Knock(12, 80));
  add("door_unlock.wav", Knock(13, 1400));
  add("chest_open.wav", Sweep(14, 0.4, 400, 260, 0.4));
  add("chest_shut.wav", Knock(15, 120));
  std::vector<TDrawnPicture> objects = DrawObjectPictures();
  for (size_t k = 0; k < objects.size(); ++k) {
    const std::string& name = objects[k].name;
    std::string n = std::to_string(k);
    // True for names that begin with "door", so variants of the door share its sounds; the chest
    // must match exactly. The number written is the picture's place in the list.
    if (name.rfind("door", 0) == 0) {
      line("set object " + n + ",0,door_open.wav");
      line("set object " + n + ",1,door_shut.wav");
      line("set object " + n + ",2,door_unlock.wav");
    } else if (name == "chest") {
      line("set object " + n + ",0,chest_open.wav");
      line("set object " + n + ",1,chest_shut.wav");
    }
  }

  // General sounds: 0 a shot, 1 three hurt cries, 3 a refusal.
  add("shot.wav", Sweep(21, 0.25, 900, 120, 0.7));
  add("hurt1.wav", Cry(22, 220));
  add("hurt2.wav", Cry(23, 180));
  add("hurt3.wav", Cry(24, 260));
  add("refuse.wav", Vowel(0.4, 140, 300, 900));
  line("set general 0,100,shot.wav");
  line("set general 1,60,hurt1.wav");
  line("set general 1,60,hurt2.wav");
  line("set general 1,60,hurt3.wav");
  line("set general 3,100,refuse.wav");

  // The waves from here on get no line in sound.dat.
  add("mmmvessa.wav", Vowel(0.8, 190, 300, 2300));
  add("mmmo.wav", Vowel(0.6, 150, 450, 800));
  add("mmmb.wav", Vowel(0.6, 110, 300, 900));
  add("potion.wav", Gulp());
  // Nine chimes a whole tone apart: sound4 is 0 semitones up at 523.25 Hz, sound12 is 16 up at
  // about 1318.5 Hz.
  for (int k = 4; k <= 12; ++k)
    add("multi\\sound" + std::to_string(k) + ".wav", Chime(2 * (k - 4)));
  add("fight1.wav", FightLoop(), kRate, 2, 16);
  // The fighters' class sounds: a guard hearing something and raising the alarm, a blow
  // swung, a blow taken, a fall.
  add("hear.wav", Vowel(0.35, 160, 500, 1500));
  add("alarm.wav", Sweep(41, 0.9, 420, 880, 0.05));
  add("swing.wav", Sweep(42, 0.2, 1400, 300, 0.8));
  add("grunt.wav", Cry(43, 120));
  add("fall.wav", Knock(44, 60));
  // Added last, when all lines have been collected; the text goes out without a terminating zero.
  output.Add("wav\\sound.dat", std::vector<uint8_t>(dat.begin(), dat.end()));
}

}  // namespace sample
