#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <functional>

// The lookup dialog as the filter and the configuration form call it: the table, its key
// column and the search options (caption, column) in order. Returns the chosen key, empty
// text when the user leaves without choosing.
using PesquisaChave = std::function<QString(const QString &tabela,
                                            const QString &chave,
                                            const QList<QPair<QString, QString>> &opcoes)>;

// The shell installs the application's lookup dialog at start; tests install a script.
void instalaPesquisaChave(PesquisaChave pesquisa);
QString pesquisaChave(const QString &tabela,
                      const QString &chave,
                      const QList<QPair<QString, QString>> &opcoes);
