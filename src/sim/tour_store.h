#pragma once
// The three tours: ordered lists of two-byte entries, edited by the tour
// requests. Each request gets its reply payload from Handle().
//
//   entry byte A: bits 7-6 camera (0 keep, 1 camera 1, 2 camera 2), bits 5-0 preset
//   entry byte B: bit 7 blank video while moving, bits 6-0 dwell in seconds

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "sim/reply_builder.h"

namespace kvx::sim {

struct TourEntry {
    std::uint8_t a = 0;
    std::uint8_t b = 0;
    int Preset() const { return a & 0x3F; }
    int Camera() const { return a >> 6; }
    int DwellSeconds() const { return b & 0x7F; }
    bool Blank() const { return (b & 0x80) != 0; }
    bool operator==(const TourEntry&) const = default;
};

class TourStore {
public:
    static constexpr int kTours = 3;
    static constexpr int kMaxEntries = 64;
    // Index byte of a reply that names no entry (read past the end, a full tour).
    static constexpr std::uint8_t kNoEntry = 255;
    static constexpr std::uint8_t kCorruptCount = 255;

    static bool Valid(int tour) { return tour >= 0 && tour < kTours; }
    int Count(int tour) const;
    std::optional<TourEntry> Entry(int tour, int index) const;

    // Appends; the new index, or none when the tour is full.
    std::optional<int> Append(int tour, TourEntry e);
    // Inserts before index; index == count appends.
    bool Insert(int tour, int index, TourEntry e);
    bool Delete(int tour, int index);
    bool Replace(int tour, int index, TourEntry e);
    void Clear(int tour);
    void LoadDemo();
    // The tour holds kMaxEntries entries over the demo presets 1..3.
    void Fill(int tour);
    // The tour's count reads 255, the mark of a corrupt tour; its entries read as stored.
    void SetCorrupt(int tour) { corrupt_ = tour; }

    // Requests 0x50..0x56; none for another code or a request too short.
    std::optional<Bytes> Handle(std::span<const std::uint8_t> payload);

private:
    std::array<std::vector<TourEntry>, kTours> tours_;
    int corrupt_ = -1;
};

}  // namespace kvx::sim
