#pragma once

#include <QString>

// The program folder holds the INI, the logs and the working folders (RAS/, RVS/, Planilha/...).
// PRAVENTUM_HOME wins when set; otherwise the folder of the running executable.
QString pastaPrograma();

// Path of a file or folder inside the program folder.
QString caminhoPrograma(const QString &relativo);

// A file delivered with the program (a report layout in Relatórios/, a picture in Imagens/): the
// program folder's own when it has one, otherwise the one beside the executable (a program
// folder named by PRAVENTUM_HOME starts without them); the program folder's path when neither
// exists.
QString caminhoEntregue(const QString &relativo);
