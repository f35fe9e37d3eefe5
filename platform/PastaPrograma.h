#pragma once

#include <QString>

// The program folder holds the INI, the logs and the working folders (RAS/, RVS/, Planilha/...).
// PRAVENTUM_HOME wins when set; otherwise the folder of the running executable.
QString pastaPrograma();

// Path of a file or folder inside the program folder.
QString caminhoPrograma(const QString &relativo);
