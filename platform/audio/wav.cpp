/*
 * Builds a complete WAV file in memory, header first and then the samples, and writes it out in
 * one piece. Each number passes through the put helpers, which emit the low byte first whatever
 * the byte order of the host.
 */
#include "platform/audio/wav.hpp"

#include <cstdio>
#include <cstring>
#include <fstream>

#include "platform/os/log.hpp"

namespace plat {

namespace {

void put_u16(std::string& s, std::uint32_t v) {
    s.push_back(char(v & 0xFF));
    s.push_back(char((v >> 8) & 0xFF));
}

void put_u32(std::string& s, std::uint32_t v) {
    put_u16(s, v & 0xFFFF);
    put_u16(s, v >> 16);
}

}  // namespace

std::string wav_bytes(std::span<const std::int16_t> samples, int rate) {
    const auto data_bytes = std::uint32_t(samples.size() * 2);
    std::string s;
    s.reserve(44 + data_bytes);
    s += "RIFF";
    // Counts all bytes after this field: the 44-byte header less 8 for the tag and this size. Two
    // samples make 4 data bytes, so 40 is stored.
    put_u32(s, 36 + data_bytes);
    s += "WAVEfmt ";
    put_u32(s, 16);                   // format chunk size
    put_u16(s, 1);                    // PCM
    put_u16(s, 1);                    // mono
    put_u32(s, std::uint32_t(rate));
    put_u32(s, std::uint32_t(rate) * 2);  // bytes per second
    put_u16(s, 2);                    // bytes per frame
    put_u16(s, 16);                   // bits per sample
    s += "data";
    put_u32(s, data_bytes);
    // Two's complement, low byte first.
    for (std::int16_t v : samples) put_u16(s, std::uint16_t(v));
    return s;
}

bool write_wav(const std::filesystem::path& path, std::span<const std::int16_t> samples, int rate) {
    const std::string bytes = wav_bytes(samples, rate);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out.write(bytes.data(), std::streamsize(bytes.size()));
    // Covers a failed open, which skipped the write, and a write that reported failure.
    if (!out) {
        error_line("cannot write " + path.string() + ": " + std::strerror(errno));
        return false;
    }
    return true;
}

}  // namespace plat
