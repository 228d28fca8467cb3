# What lupdate reads for the window program's translations, from the project's folder: every
# layer of the window program (the companion speaks English only), with the include folder so
# that classes declared in headers are known.
set(CORVELLE_LUPDATE_OPTIONS
    -I src
    src/vault src/exchange src/platform src/widgets src/presentation src/mainwindow src/startup
    -locations none)
