// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

// Raised by Update and Final on an engine that Init has not started.
class EDCP_hash : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The streaming interface of the eight digest engines. Calling order per
// message: Init, any number of Update, Final. Final burns the state, so the
// next message needs Init again.
class TDCP_hash {
public:
    TDCP_hash() = default;
    TDCP_hash(const TDCP_hash&) = delete;
    TDCP_hash& operator=(const TDCP_hash&) = delete;
    virtual ~TDCP_hash() = default;

    virtual int GetId() const { return -1; }
    virtual std::string GetAlgorithm() const { return {}; }
    virtual int GetHashSize() const { return -1; }  // bits
    virtual bool SelfTest() const { return false; }
    virtual void Init() {}
    // Digest must hold exactly GetHashSize() / 8 bytes.
    virtual void Final(std::span<std::uint8_t> Digest) { (void)Digest; }
    virtual void Burn() {}
    virtual void Update(std::span<const std::uint8_t> Buffer) { (void)Buffer; }

    // Feeds Size bytes from the stream in pieces of 8192 bytes; each piece
    // goes to Update with the count that the read returned.
    void UpdateStream(std::istream& Stream, std::uint32_t Size);
    // One byte per character: the low 8 bits of each.
    void UpdateStr(std::u16string_view Str);
    void UpdateStr(std::string_view Str);

    int Id() const { return GetId(); }
    std::string Algorithm() const { return GetAlgorithm(); }
    int HashSize() const { return GetHashSize(); }
    bool Initialized() const { return fInitialized; }

protected:
    bool fInitialized = false;
};

// Runs the two-message known-answer test shared by every engine's SelfTest.
// Expected digests are upper-case hexadecimal text.
template <class Engine>
bool selfTestEngine(std::string_view message1, std::string_view expected1,
                    std::string_view message2, std::string_view expected2);

// Upper-case hexadecimal text of digest bytes, two digits per byte.
std::string digestText(std::span<const std::uint8_t> digest);

template <class Engine>
bool selfTestEngine(std::string_view message1, std::string_view expected1,
                    std::string_view message2, std::string_view expected2)
{
    Engine engine;
    const auto run = [&engine](std::string_view message, std::string_view expected) {
        std::uint8_t digest[64] = {};
        const auto size = static_cast<std::size_t>(engine.GetHashSize() / 8);
        engine.Init();
        engine.UpdateStr(message);
        engine.Final(std::span<std::uint8_t>(digest, size));
        return digestText(std::span<const std::uint8_t>(digest, size)) == expected;
    };
    const bool first = run(message1, expected1);
    const bool second = run(message2, expected2);
    return first && second;
}
