#pragma once

#include "platform/Ambiente.h" // PesquisaChave

#include <QList>
#include <QPair>
#include <QString>

// The lookup dialog as the filter and the configuration form call it (PesquisaChave); tests set
// their own in Ambiente::pesquisaChave.
QString pesquisaChave(const QString &tabela,
                      const QString &chave,
                      const QList<QPair<QString, QString>> &opcoes);
