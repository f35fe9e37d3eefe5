#include "platform/IniArquivo.h"

#include "platform/Erros.h"
#include "platform/TextoArquivo.h"

#include <QFile>
#include <QSaveFile>

namespace {

QString decodifica(const QByteArray &bruto)
{
    QString texto = textoDeArquivo(bruto);
    if (texto.startsWith(QChar(0xFEFF)))
        texto.remove(0, 1);
    return texto;
}

bool ehSecao(const QString &linha, QString *nome)
{
    const QString t = linha.trimmed();
    if (t.size() < 2 || !t.startsWith('[') || !t.endsWith(']'))
        return false;
    *nome = t.mid(1, t.size() - 2).trimmed();
    return true;
}

bool ehChave(const QString &linha, QString *chave, QString *valor)
{
    const QString t = linha.trimmed();
    if (t.isEmpty() || t.startsWith(';') || t.startsWith('#'))
        return false;
    const int igual = t.indexOf('=');
    if (igual <= 0)
        return false;
    *chave = t.left(igual).trimmed();
    if (valor)
        *valor = t.mid(igual + 1).trimmed();
    return true;
}

} // namespace

IniArquivo::IniArquivo(const QString &caminho)
    : m_caminho(caminho)
{}

QList<QString> IniArquivo::leLinhas() const
{
    QFile f(m_caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString texto = decodifica(f.readAll());
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    texto.replace('\r', '\n');
    QList<QString> linhas = texto.split('\n');
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    return linhas;
}

QString IniArquivo::le(const QString &secao, const QString &chave) const
{
    QString atual;
    bool dentro = false;
    for (const QString &linha : leLinhas()) {
        if (ehSecao(linha, &atual)) {
            dentro = atual.compare(secao, Qt::CaseInsensitive) == 0;
            continue;
        }
        QString k, v;
        if (dentro && ehChave(linha, &k, &v) && k.compare(chave, Qt::CaseInsensitive) == 0) {
            // Values written with surrounding quotes read without them, as on Windows.
            if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"'))
                v = v.mid(1, v.size() - 2);
            return v;
        }
    }
    return {};
}

bool IniArquivo::existe(const QString &secao, const QString &chave) const
{
    QString atual;
    bool dentro = false;
    for (const QString &linha : leLinhas()) {
        if (ehSecao(linha, &atual)) {
            dentro = atual.compare(secao, Qt::CaseInsensitive) == 0;
            continue;
        }
        QString k;
        if (dentro && ehChave(linha, &k, nullptr) && k.compare(chave, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QStringList IniArquivo::chaves(const QString &secao) const
{
    QStringList lista;
    QString atual;
    bool dentro = false;
    for (const QString &linha : leLinhas()) {
        if (ehSecao(linha, &atual)) {
            dentro = atual.compare(secao, Qt::CaseInsensitive) == 0;
            continue;
        }
        QString k;
        if (dentro && ehChave(linha, &k, nullptr))
            lista << k;
    }
    return lista;
}

void IniArquivo::grava(const QString &secao, const QString &chave, const QString &valor)
{
    if (valor.contains('\n') || valor.contains('\r'))
        throw ErroArquivo(QStringLiteral("Valor de várias linhas não cabe em %1").arg(m_caminho));

    QList<QString> linhas = leLinhas();
    const QString nova = chave + '=' + valor;
    int inicioSecao = -1;
    int fimSecao = -1; // index after the last key line of the section
    QString atual;
    bool gravado = false;
    for (int i = 0; i < linhas.size() && !gravado; ++i) {
        if (ehSecao(linhas[i], &atual)) {
            if (inicioSecao >= 0)
                break;
            if (atual.compare(secao, Qt::CaseInsensitive) == 0) {
                inicioSecao = i;
                fimSecao = i + 1;
            }
            continue;
        }
        if (inicioSecao < 0)
            continue;
        QString k;
        if (ehChave(linhas[i], &k, nullptr)) {
            if (k.compare(chave, Qt::CaseInsensitive) == 0) {
                linhas[i] = nova;
                gravado = true;
            }
            fimSecao = i + 1;
        }
    }
    if (!gravado) {
        if (inicioSecao >= 0) {
            linhas.insert(fimSecao, nova);
        } else {
            if (!linhas.isEmpty() && !linhas.last().trimmed().isEmpty())
                linhas << QString();
            linhas << '[' + secao + ']' << nova;
        }
    }

    QSaveFile f(m_caminho);
    if (!f.open(QIODevice::WriteOnly))
        throw ErroArquivo(QStringLiteral("Não foi possível gravar %1: %2").arg(m_caminho, f.errorString()));
    f.write(linhas.join(QLatin1String("\r\n")).toUtf8());
    f.write("\r\n");
    if (!f.commit())
        throw ErroArquivo(QStringLiteral("Não foi possível gravar %1: %2").arg(m_caminho, f.errorString()));
}
