#pragma once
// The one seam for help files. Features with a help button call Show(); the help
// viewer implements it, and tests of those features install a recorder.

#include <QString>

namespace kvx {

class HelpFiles {
public:
    virtual ~HelpFiles() = default;
    // Loads fileName from the program's own folder (an absolute path is taken as
    // it stands) into the help window, sets the
    // window's caption and shows it modeless. On any failure it shows the one
    // message box, changes no caption, shows no window and returns false.
    virtual bool Show(const QString& fileName, const QString& caption) = 0;
};

}  // namespace kvx
