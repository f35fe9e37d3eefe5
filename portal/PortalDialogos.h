#pragma once

#include <QString>
#include <QStringList>

// The browser's own dialogs (file to upload, download, page message boxes, client
// certificate) are answered through the web engine's hooks; these are the decisions behind
// the answers.

// Folder of the program folder where the return files of a protocol query are saved.
QString pastaProtocolo(int nTipoAcao);
// A return file keeps the proposed name when it ends in ".xml" in any letter case, otherwise
// ".xml" is appended.
QString nomeArquivoRetorno(const QString &proposto);

// The user's certificate is chosen from the engine's list: none offered answers "no
// certificate"; the answer is the index chosen, or -1.
struct PerguntaCertificado
{
    QString titulo;
    QString texto;
    QStringList botoes; // up to three certificates, then "Cancelar"
};
PerguntaCertificado perguntaCertificado(const QStringList &rotulos);
// The index of the certificate for the button pressed, -1 for Cancel or a closed box.
int certificadoEscolhido(const QStringList &rotulos, int botao);
