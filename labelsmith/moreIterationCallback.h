// The per-item step of Labelsmith: rewrites one InfoPlist.strings file.
#pragma once

#include <string>

struct SFolderItem;

/// Runs for each item of the destination tree with the run context (an SRunContext). For a
/// file named exactly "InfoPlist.strings" it replaces the CFBundleName value with the bundle
/// name, appends an NSPrefPaneIconLabel entry with the icon label and writes the file back
/// as big-endian UTF-16 with a byte-order mark, atomically (staged with the context's
/// rewriter). Every failure is named on standard error and skips the item; the walk always
/// goes on.
void moreIterationCallback(const SFolderItem& item, void* context);

/// Announces a committed rewrite on standard output ("Modified"), or its failure on standard
/// error.
void ReportRewrite(const std::string& path, int error);
