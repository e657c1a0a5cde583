#pragma once

#include <QRect>
#include <QSize>

#include <string>

class SettingsStore;

// Where each view's window rectangle is kept for one screen size: group "SyncView" value
// "SyncViewRect1024x768", group "FtpView" value "FtpViewRect1024x768".
struct ViewRectKey {
    std::string group;
    std::string name;
};
ViewRectKey SyncViewRectKey(const QSize& screen);
ViewRectKey FtpViewRectKey(const QSize& screen);

// 16 bytes: left, top, right, bottom as little-endian 32-bit integers (right and bottom lie
// just outside the rectangle).
std::string EncodeRect(const QRect& rect);
// False, leaving `rect` alone, unless `bytes` are 16 bytes of a rectangle that is not empty.
bool DecodeRect(const std::string& bytes, QRect& rect);

// False when the store holds no usable rectangle under `key`.
bool ReadViewRect(const SettingsStore& store, const ViewRectKey& key, QRect& rect);
void WriteViewRect(SettingsStore& store, const ViewRectKey& key, const QRect& rect);
