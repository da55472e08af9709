#pragma once

#include "folder/folder_file.h"
#include "folder/folder_header.h"
#include "folder/folder_lock.h"
#include "folder/print_layout.h"
#include "folder/template_collection.h"
#include "shell/path_buffer.h"
#include "shell/settings_record.h"

#include <filesystem>
#include <optional>

namespace quor::shell {

// What the folder commands, the transfer editor and the calibration dialogs share: one instance
// for the whole run.
struct ApplicationState {
    // The templates of the open folder; replaced as a whole whenever a folder file is read.
    folder::TemplateCollection templates{folder::TemplateCollection::startCapacity,
                                         folder::TemplateCollection::startGrowthStep, true};
    // Path of the open folder file; also the caption of the transfer editor.
    PathBuffer folderPath;
    // A folder has been read or created in this run.
    bool folderOpen = false;
    // The open folder and the print layout have no unsaved changes.
    bool folderSaved = true;
    // The file of the open folder, identified when it was read or last written: saves go there,
    // whatever the current directory has become, and ask first when it has changed meanwhile.
    std::optional<folder::FolderFileIdentity> folderFile;
    // Held while the folder is open, so that a second Quor on the same folder can warn.
    folder::FolderLock folderLock;
    // Header of the open folder, as read from its file.
    folder::FolderHeader folderHeader;
    // The program's own header, written into new folders.
    folder::FolderHeader defaultHeader;
    folder::PrintLayout printLayout = folder::defaultPrintLayout();
    // Fixed once at start: the file dialogs change the current directory during the run.
    std::filesystem::path settingsPath;
    // As read at start; written back at exit with the path of the open folder.
    SettingsRecord settings;
};

} // namespace quor::shell
