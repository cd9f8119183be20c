#pragma once

// Which project files the packaging dialog offers to bundle: resources a program reads at run
// time (pictures, data, media, fonts, encrypted containers), never sources, generated packaging
// files, the project file or a local configuration file holding keys.

#include <string_view>

namespace kelo::packaging {

//! Folder levels below the project root that the bundle list goes down.
inline constexpr int kBundleDepth = 2;

//! A file name the bundle list shows: a .kel container or a resource extension (png, jpg, jpeg,
//! gif, bmp, webp, ico, txt, json, sql, csv, xml, yaml, yml, md, db, sqlite, sqlite3, dat, mp4,
//! mov, avi, mkv, wav, mp3, ttf, otf, woff, woff2, pdf; any case), except _kelo_*, _appicon*,
//! project.kelo.json and the secret file names packaging refuses anyway.
bool IsBundleFileName(std::string_view name);

//! Folders the bundle list never enters: __pycache__ and the folders the secret scan skips
//! (BackUp, build, dist, .git, node_modules, .kelo), which hold backups and earlier builds.
bool IsBundleSkippedFolder(std::string_view name);

}  // namespace kelo::packaging
