#pragma once
// A music file played from disk as it is heard: a WAV of 16-bit PCM or 4-bit IMA ADPCM is read one
// block at a time (through SDL's file functions, opened as the front end opens every file:
// sdl_files.h) and converted to the sound device's format, over
// and over. A few kilobytes are held, never the whole decoded loop.
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qb {

class MusicStream {
  public:
    MusicStream() = default;
    MusicStream(const MusicStream&) = delete;
    MusicStream& operator=(const MusicStream&) = delete;
    ~MusicStream();

    // Opens `path` for a device playing `freq` Hz, `format`, `channels`. False with *error, a
    // line naming the file, for a file that cannot be read (no regular file, larger than a music
    // file may be) or is not such a WAV.
    bool open(const std::string& path, int freq, SDL_AudioFormat format, int channels,
              std::string* error);
    double length() const;  // seconds of one loop
    // Goes to `seconds` into the loop (taken modulo its length).
    void seek(double seconds);
    // Adds `len` bytes of the music at `volume` (0..SDL_MIX_MAXVOLUME) to `out`, in the device's
    // format. A read error leaves silence and stops the stream.
    void mix(std::uint8_t* out, int len, int volume);
    // The next decoded frames (at the file's rate and channel count), for tests: false at a read
    // error.
    bool decodeBlock(std::vector<std::int16_t>* samples);

  private:
    bool readHeader(std::string* error);
    bool seekFrame(std::uint64_t frame);

    SDL_RWops* file_ = nullptr;
    SDL_AudioStream* convert_ = nullptr;
    SDL_AudioFormat deviceFormat_ = AUDIO_S16SYS;
    bool adpcm_ = false, failed_ = false;
    int channels_ = 0, rate_ = 0, blockAlign_ = 0, framesPerBlock_ = 0;
    Sint64 dataStart_ = 0, dataSize_ = 0;
    std::uint64_t frames_ = 0;       // in one loop
    std::uint64_t block_ = 0;        // the next block to read
    std::vector<std::uint8_t> raw_;  // one block of the file
    std::vector<std::int16_t> pcm_;
    std::vector<std::uint8_t> out_;
};

}  // namespace qb
