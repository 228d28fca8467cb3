#pragma once

#include <QPointer>

class Form1;
class Form8;
class frmAbout;
class frmAdd;
class frmPass;
class frmSplash;
class frmWebsite;

// The program's windows, each loaded when first needed and unloaded when closed. A window puts
// itself here when it is created; the pointer clears itself when the window is destroyed.
namespace Forms {

inline QPointer<frmSplash> splash;
inline QPointer<Form1> main;
inline QPointer<frmPass> pass;
inline QPointer<frmAdd> entryDialog;
inline QPointer<Form8> help;
inline QPointer<frmAbout> about;
inline QPointer<frmWebsite> website;

} // namespace Forms
