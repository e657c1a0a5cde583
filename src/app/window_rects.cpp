/*
 * Converts window rectangles to and from a fixed 16-byte form and keeps them in the settings store
 * under a key made of view name and screen size. Reading passes through DecodeRect, so a damaged
 * value is refused and the caller's rectangle stays untouched.
 */
#include "app/window_rects.h"

#include "platform/settings_store.h"

#include <cstdint>

namespace {

ViewRectKey KeyFor(const char* view, const QSize& screen) {
    return {view, std::string(view) + "Rect" + std::to_string(screen.width()) + "x" +
                      std::to_string(screen.height())};
}

void PutInt(std::string& bytes, std::int32_t value) {
    // Shifting the unsigned form is well defined for negative coordinates too: -1 becomes four
    // bytes of 0xFF.
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>((bits >> shift) & 0xFF));
}

std::int32_t GetInt(const std::string& bytes, std::size_t offset) {
    std::uint32_t bits = 0;
    // Starts at the highest byte. Without the unsigned char cast, a byte from 0x80 up could be
    // sign-extended and overwrite the higher bits.
    for (int index = 3; index >= 0; --index)
        bits = (bits << 8) | static_cast<unsigned char>(bytes[offset + index]);
    return static_cast<std::int32_t>(bits);
}

} // namespace

ViewRectKey SyncViewRectKey(const QSize& screen) {
    return KeyFor("SyncView", screen);
}

ViewRectKey FtpViewRectKey(const QSize& screen) {
    return KeyFor("FtpView", screen);
}

std::string EncodeRect(const QRect& rect) {
    std::string bytes;
    PutInt(bytes, rect.left());
    PutInt(bytes, rect.top());
    // QRect::right() would be one less than this sum. A rectangle at 10,20 of size 300x200 is
    // stored as 10, 20, 310, 220.
    PutInt(bytes, rect.left() + rect.width());
    PutInt(bytes, rect.top() + rect.height());
    return bytes;
}

bool DecodeRect(const std::string& bytes, QRect& rect) {
    if (bytes.size() != 16)
        return false;
    // Widened to 64 bits so the differences below cannot overflow: -2000000000 to 2000000000 gives
    // a width of 4000000000, which is refused.
    const std::int64_t left = GetInt(bytes, 0), top = GetInt(bytes, 4);
    const std::int64_t right = GetInt(bytes, 8), bottom = GetInt(bytes, 12);
    if (right <= left || bottom <= top || right - left > INT32_MAX || bottom - top > INT32_MAX)
        return false;
    rect = QRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                 static_cast<int>(bottom - top));
    return true;
}

bool ReadViewRect(const SettingsStore& store, const ViewRectKey& key, QRect& rect) {
    return DecodeRect(store.ReadBinary(key.group, key.name, ""), rect);
}

void WriteViewRect(SettingsStore& store, const ViewRectKey& key, const QRect& rect) {
    store.WriteBinary(key.group, key.name, EncodeRect(rect));
}
