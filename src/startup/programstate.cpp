/*
 * Clears each program-wide value in turn: the globals, the skin, the branding, the pending link
 * target and the program folder.
 */
#include "startup/programstate.h"

#include "presentation/branding.h"
#include "presentation/frmwebsite.h"
#include "presentation/modskin.h"
#include "vault/modglobals.h"
#include "vault/programfolder.h"

void ResetProgramState()
{
    modGlobals::reset();
    modSkin::reset();
    ResetBranding();
    linkTarget.clear();
    setProgramFolder(QString());
}
