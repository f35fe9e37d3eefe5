#pragma once

// The frame of a workstation process of the concurrency tests, each in a process of its own as on
// a real network. rodaPosto makes the application object, checks the arguments (`palavras`
// words after the program's name, else `uso` and exit 2), opens the results file (the last word)
// and connects to the database (word `banco`, counted from 1) through the program's own code (the
// account comes from the INI of PRAVENTUM_HOME). Then it runs `tarefa`, which calls `largada`
// where every workstation must start at once: "pronto" is printed and a line awaited on the
// input. Exit 1, with the text on the error output, when anything is thrown.

#include <QSqlDatabase>
#include <QStringList>
#include <QTextStream>

#include <functional>

using TarefaPosto = std::function<void(const QStringList &args,
                                       QSqlDatabase db,
                                       QTextStream &saida,
                                       const std::function<void()> &largada)>;

int rodaPosto(
    int argc, char **argv, const char *uso, int palavras, int banco, const TarefaPosto &tarefa);

// The boxes a workstation would have shown, a line each: "caixa <text, line breaks as |>".
void escreveCaixas(QTextStream &saida, const QStringList &textos);
