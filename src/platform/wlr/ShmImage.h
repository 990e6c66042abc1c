#pragma once
// A screencopy frame's shared-memory buffer as a picture: the wl_shm formats that wlroots copies
// into (32 bits a pixel, blue or red first in memory), turned upright where the frame says that its
// rows run bottom up. Pure code, for the tests of the conversion.

#include <QImage>
#include <QSize>
#include <cstdint>

// wl_shm's format codes (wayland.xml): the first two are the protocol's own numbers, the others
// DRM fourcc codes.
namespace shm {
inline constexpr std::uint32_t kArgb8888 = 0;
inline constexpr std::uint32_t kXrgb8888 = 1;
inline constexpr std::uint32_t kAbgr8888 = 0x34324241;  // 'AB24'
inline constexpr std::uint32_t kXbgr8888 = 0x34324258;  // 'XB24'
}  // namespace shm

[[nodiscard]] bool isReadableShmFormat(std::uint32_t format);

// The buffer's pixels as RGB32 (alpha dropped: the screen is opaque), copied; null for a format
// not read here or a buffer too small for its size and stride.
[[nodiscard]] QImage imageOfShmBuffer(const uchar* data, qsizetype bytes, QSize size, int stride,
                                      std::uint32_t format, bool yInverted);
