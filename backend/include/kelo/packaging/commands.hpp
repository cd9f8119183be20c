#pragma once

// Host commands of packaging.

#include "kelo/host/command.hpp"

namespace kelo::packaging {

//! publish_scan {dir} → {hits: [{rel, reason, byName}], movable}: movable when every hit is a
//! secret file by name.
Result<Json> PublishScanCommand(host::CommandContext& ctx, const Json& args);
//! publish_bundle_list {dir} → [{rel, size, encrypted}]: the files the dialog offers to bundle;
//! encrypted containers (.kel) are always bundled.
Result<Json> PublishBundleListCommand(host::CommandContext& ctx, const Json& args);
//! publish_move_secrets {dir, rels} → {folder}: the files moved into .kelo/_moved_{time}/.
Result<Json> PublishMoveSecretsCommand(host::CommandContext& ctx, const Json& args);
//! start_publish {python, options} → {pid, output, entry} or {blocked: hits, movable}: saves the
//! open project, checks the options, stops at secret files, prepares the icon, writes
//! _kelo_publish.py and runs it as the tracked child.
Result<Json> StartPublishCommand(host::CommandContext& ctx, const Json& args);
//! publish_progress {progress?, text} → the progress after one batch of the driver's output.
Result<Json> PublishProgressCommand(host::CommandContext& ctx, const Json& args);
//! publish_project {dir, python, name, onefile, noconsole, icon, outdir, tool, version, desc,
//! upx, excludes, compiler} → process id: the packager started directly, tracked.
Result<Json> PublishProjectCommand(host::CommandContext& ctx, const Json& args);

}  // namespace kelo::packaging
