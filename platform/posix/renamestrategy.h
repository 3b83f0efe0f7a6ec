// A test seam of the Linux backend: which way MoveFileW renames.
#pragma once

// Auto tries renameat2(RENAME_NOREPLACE), then link + unlink, then a rename
// after an existence check, as the file system allows. Tests force the
// fallbacks; process-wide.
enum class TRenameStrategy { Auto, LinkUnlink, CheckedRename };
void SetRenameStrategy(TRenameStrategy strategy);
