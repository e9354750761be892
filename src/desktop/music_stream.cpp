/*
 * Plays a looping WAV from disk. open() reads the header, makes the SDL converter and goes to
 * frame 0; mix() then decodes blocks into the converter until it holds enough bytes for the
 * device. block_ is the position they share: seekFrame() sets it, and decodeBlock() moves it on
 * and wraps it at the end of the data. Once failed_ is set, mix() and seek() do nothing.
 */
#include "desktop/music_stream.h"

#include <algorithm>
#include <cmath>

#include "desktop/sdl_files.h"

namespace qb {

namespace {

// A 45 s loop in IMA ADPCM is some 500 KB; ten minutes of 16-bit stereo PCM fit.
constexpr FileKind kMusicFile{"music file", 128u << 20};

constexpr int kImaStep[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// How far the low three bits of a nibble move the step index: 0 to 3 make the next step smaller, 4
// to 7 make it larger.
constexpr int kImaIndex[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
constexpr int kPcmFramesPerBlock = 1024;

struct ImaChannel {
    int sample = 0, index = 0;
    // Bits 2, 1 and 0 add the whole, half and quarter step to an eighth of it, and bit 3 is the
    // sign. From sample 0 and index 0 (step 7), nibble 7 gives 0 + 7 + 3 + 1 = 11 and moves the
    // index to 8; nibble 15 gives -11. The clamps keep the sample in 16 bits and the index inside
    // kImaStep.
    std::int16_t next(unsigned nibble) {
        const int step = kImaStep[index];
        int delta = step >> 3;
        if (nibble & 4) delta += step;
        if (nibble & 2) delta += step >> 1;
        if (nibble & 1) delta += step >> 2;
        sample = std::clamp(sample + ((nibble & 8) ? -delta : delta), -32768, 32767);
        index = std::clamp(index + kImaIndex[nibble & 7], 0, 88);
        return static_cast<std::int16_t>(sample);
    }
};

std::uint32_t le32(const std::uint8_t* p) {
    // The top byte is made unsigned before the shift, since 128 or more shifted by 24 does not fit
    // an int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}
std::uint16_t le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace

MusicStream::~MusicStream() {
    if (convert_) SDL_FreeAudioStream(convert_);
    if (file_) SDL_RWclose(file_);
}

// Walks the chunks up to the first data chunk that follows a format chunk; a data chunk ahead of
// the format is passed over like an unknown one.
bool MusicStream::readHeader(std::string* error) {
    std::uint8_t riff[12];
    if (SDL_RWread(file_, riff, 1, 12) != 12 || SDL_memcmp(riff, "RIFF", 4) != 0 ||
        SDL_memcmp(riff + 8, "WAVE", 4) != 0) {
        *error = "not a WAV file";
        return false;
    }
    bool haveFormat = false;
    for (std::uint8_t head[8]; SDL_RWread(file_, head, 1, 8) == 8;) {
        const std::uint32_t size = le32(head + 4);
        const Sint64 body = SDL_RWtell(file_);
        if (SDL_memcmp(head, "fmt ", 4) == 0) {
            std::uint8_t f[20] = {};
            if (size < 16 || SDL_RWread(file_, f, 1, std::min<std::uint32_t>(size, 20)) < 16) break;
            const int tag = le16(f);
            channels_ = le16(f + 2);
            rate_ = static_cast<int>(le32(f + 4));
            blockAlign_ = le16(f + 12);
            const int bits = le16(f + 14);
            adpcm_ = tag == 0x11;
            if (channels_ < 1 || channels_ > 2 || rate_ < 1000 || rate_ > 192000 ||
                !((tag == 1 && bits == 16) || (adpcm_ && bits == 4))) {
                *error = "not 16-bit PCM or 4-bit IMA ADPCM in one or two channels";
                return false;
            }
            if (adpcm_) {
                const int body4 = blockAlign_ - 4 * channels_;
                if (body4 <= 0 || body4 % (4 * channels_) != 0) {
                    *error = "an IMA ADPCM block size that does not hold whole groups";
                    return false;
                }
                // Each nibble is a sample and the block's header gives one more per channel: a
                // mono block of 256 bytes holds 252 * 2 + 1 = 505 frames.
                framesPerBlock_ = body4 * 2 / channels_ + 1;
            } else {
                // PCM can be cut at any frame, so the file's own block size gives way to a reading
                // unit of 1024 frames, 4096 bytes in stereo.
                blockAlign_ = 2 * channels_ * kPcmFramesPerBlock;
                framesPerBlock_ = kPcmFramesPerBlock;
            }
            haveFormat = true;
        } else if (SDL_memcmp(head, "data", 4) == 0 && haveFormat) {
            dataStart_ = body;
            const Sint64 fileSize = SDL_RWsize(file_);
            // A chunk may claim more bytes than the file has; the smaller number counts, so that
            // decodeBlock() does not read past the end. SDL_RWsize is negative when the size is
            // unknown.
            dataSize_ = std::min<Sint64>(size, fileSize >= 0 ? fileSize - body : Sint64(size));
            const std::uint64_t whole = static_cast<std::uint64_t>(dataSize_ / blockAlign_);
            const Sint64 rest = dataSize_ % blockAlign_;
            frames_ = whole * framesPerBlock_;
            if (adpcm_ && rest >= 4 * channels_)
                frames_ += 1 + (rest - 4 * channels_) * 2 / channels_;
            else if (!adpcm_)
                frames_ += rest / (2 * channels_);
            if (frames_ == 0) {
                *error = "no sound in it";
                return false;
            }
            return true;
        }
        // RIFF pads chunks to an even length: after a body of 5 bytes the next head starts at 6.
        // The seek counts from the body's start, so it does not matter how much of the chunk was
        // read.
        if (SDL_RWseek(file_, body + size + (size & 1), RW_SEEK_SET) < 0) break;
    }
    *error = haveFormat ? "no data chunk" : "no format chunk";
    return false;
}

bool MusicStream::open(const std::string& path, int freq, SDL_AudioFormat format, int channels,
                       std::string* error) {
    file_ = openSdlFile(path, kMusicFile, error);
    if (!file_) return false;
    if (!readHeader(error)) {
        *error = path + ": " + *error;
        return false;
    }
    deviceFormat_ = format;
    convert_ = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(channels_), rate_, format,
                                  static_cast<Uint8>(channels), freq);
    if (!convert_) {
        *error = path + ": " + SDL_GetError();
        return false;
    }
    return seekFrame(0);
}

double MusicStream::length() const {
    return static_cast<double>(frames_) / rate_;
}

// ADPCM can only be entered at a block's header, so the block is decoded whole and the frames
// before the wanted one are dropped. With 505 frames to a block, frame 1200 lies in block 2 with
// 190 to skip.
bool MusicStream::seekFrame(std::uint64_t frame) {
    block_ = frame / framesPerBlock_;
    // Otherwise sound converted before the jump would still be heard after it.
    SDL_AudioStreamClear(convert_);
    const std::uint64_t skip = frame % framesPerBlock_;
    if (skip == 0) return true;
    std::vector<std::int16_t> first;
    if (!decodeBlock(&first)) return false;
    // A short last block can hold fewer samples than there are to skip.
    const std::size_t drop = std::min<std::size_t>(first.size(), skip * channels_);
    return SDL_AudioStreamPut(convert_, first.data() + drop,
                              static_cast<int>((first.size() - drop) * 2)) == 0;
}

void MusicStream::seek(double seconds) {
    if (failed_ || frames_ == 0) return;
    // In a loop of 45 s, 50 s lands at 5 s; a negative time goes to the start.
    const double at = std::fmod(std::max(0.0, seconds) * rate_, static_cast<double>(frames_));
    if (!seekFrame(static_cast<std::uint64_t>(at))) failed_ = true;
}

bool MusicStream::decodeBlock(std::vector<std::int16_t>* samples) {
    samples->clear();
    const Sint64 offset = static_cast<Sint64>(block_) * blockAlign_;
    if (offset >= dataSize_) {  // the end of the loop: round again from the start
        block_ = 0;
        // Recurses only once: readHeader() refuses a file without frames, so dataSize_ is above 0
        // and block 0 lies inside the data.
        return decodeBlock(samples);
    }
    const std::size_t want =
        static_cast<std::size_t>(std::min<Sint64>(blockAlign_, dataSize_ - offset));
    raw_.resize(want);
    if (SDL_RWseek(file_, dataStart_ + offset, RW_SEEK_SET) < 0 ||
        SDL_RWread(file_, raw_.data(), 1, want) != want)
        return false;
    ++block_;
    if (!adpcm_) {
        // le16 puts the samples in the machine's own byte order, which AUDIO_S16SYS promises to
        // the converter.
        samples->resize(want / 2);
        for (std::size_t i = 0; i < samples->size(); ++i)
            (*samples)[i] = static_cast<std::int16_t>(le16(&raw_[2 * i]));
        return true;
    }
    if (want < static_cast<std::size_t>(4 * channels_)) return true;  // a stub of a block: nothing
    // Each channel's header holds its first sample and step index; then groups of 4 bytes per
    // channel in turn, 8 samples each, low nibble first.
    ImaChannel ch[2];
    for (int c = 0; c < channels_; ++c) {
        ch[c].sample = static_cast<std::int16_t>(le16(&raw_[4 * c]));
        ch[c].index = std::clamp<int>(raw_[4 * c + 2], 0, 88);
        samples->push_back(static_cast<std::int16_t>(ch[c].sample));
    }
    // Only groups that are complete for all channels are decoded. In stereo a group is 8 bytes, 4
    // left and then 4 right, and gives 8 frames.
    const std::size_t groups = (want - 4 * channels_) / (4 * channels_);
    const std::size_t first = samples->size();
    samples->resize(first + groups * 8 * channels_);
    for (std::size_t g = 0; g < groups; ++g)
        for (int c = 0; c < channels_; ++c) {
            // In stereo, group 1 of the right channel starts at byte 8 + (1 * 2 + 1) * 4 = 20 of
            // the block.
            const std::uint8_t* p = &raw_[4 * channels_ + (g * channels_ + c) * 4];
            for (int i = 0; i < 8; ++i) {
                // Sample 5 of a group is the high nibble of byte 2.
                const unsigned nibble = (p[i / 2] >> ((i & 1) * 4)) & 15;
                (*samples)[first + (g * 8 + i) * channels_ + c] = ch[c].next(nibble);
            }
        }
    return true;
}

void MusicStream::mix(std::uint8_t* out, int len, int volume) {
    if (failed_) return;  // muted music goes on unheard, as a muted source does
    // The count is in bytes of the device's format. Blocks seldom come out at exactly `len` bytes;
    // the converter keeps what is left over for the next call.
    while (SDL_AudioStreamAvailable(convert_) < len) {
        if (!decodeBlock(&pcm_) ||
            SDL_AudioStreamPut(convert_, pcm_.data(), static_cast<int>(pcm_.size() * 2)) != 0) {
            failed_ = true;
            return;
        }
    }
    // The music goes through a buffer of its own because SDL_MixAudioFormat adds to what `out`
    // already holds.
    out_.resize(static_cast<std::size_t>(len));
    const int got = SDL_AudioStreamGet(convert_, out_.data(), len);
    if (got > 0)
        SDL_MixAudioFormat(out, out_.data(), deviceFormat_, static_cast<Uint32>(got),
                           std::min(volume, SDL_MIX_MAXVOLUME));
}

}  // namespace qb
