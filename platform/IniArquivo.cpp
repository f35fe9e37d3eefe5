#include "platform/IniArquivo.h"

#include "platform/Erros.h"
#include "platform/TextoArquivo.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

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
{
}

struct IniArquivo::Conteudo
{
    QList<QString> linhas;
    CodificacaoTexto codificacao = CodificacaoTexto::Utf8;
    QString falha; // why the file may not be rewritten; empty when it may
};

IniArquivo::Conteudo IniArquivo::leConteudo() const
{
    Conteudo c;
    const QFileInfo info(m_caminho);
    if (!info.exists())
        return c;
    // A pipe or a device in its place would block the read or never end it.
    if (!info.isFile()) {
        c.falha = QStringLiteral("não é um arquivo comum");
        return c;
    }
    if (info.size() > maiorArquivo) {
        c.falha = QStringLiteral("arquivo grande demais");
        return c;
    }
    QFile f(m_caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        c.falha = f.errorString();
        return c;
    }
    const QByteArray bruto = f.read(info.size() + 1);
    if (f.error() != QFileDevice::NoError) {
        c.falha = f.errorString();
        return c;
    }
    if (bruto.size() > info.size()) {
        c.falha = QStringLiteral("o arquivo mudou durante a leitura");
        return c;
    }
    TextoDecodificado d = decodificaTexto(bruto);
    if (!d.integro) {
        c.falha = QStringLiteral("o conteúdo não é texto");
        return c;
    }
    c.codificacao = d.codificacao;
    d.texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    d.texto.replace('\r', '\n');
    c.linhas = d.texto.split('\n');
    if (!c.linhas.isEmpty() && c.linhas.last().isEmpty())
        c.linhas.removeLast();
    return c;
}

QList<QString> IniArquivo::leLinhas() const
{
    // Unreadable reads as empty, as a missing file does.
    Conteudo c = leConteudo();
    return c.falha.isEmpty() ? c.linhas : QList<QString>();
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
    // A line break would add lines of its own (a NUL would make the file unreadable).
    auto quebra = [](const QString &t) {
        return t.contains('\n') || t.contains('\r') || t.contains(QChar(0));
    };
    if (quebra(secao) || quebra(chave) || quebra(valor))
        throw ErroArquivo(QStringLiteral("Valor de várias linhas não cabe em %1").arg(m_caminho));

    Conteudo conteudo = leConteudo();
    if (!conteudo.falha.isEmpty())
        throw ErroArquivo(QStringLiteral("%1 não foi alterado: não foi possível lê-lo (%2)")
                              .arg(m_caminho, conteudo.falha));
    QList<QString> &linhas = conteudo.linhas;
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

    const QString texto = linhas.join(QLatin1String("\r\n")) + QLatin1String("\r\n");
    // A Windows-1252 file that must now hold a character outside that code page becomes UTF-8
    // as a whole rather than mixing encodings; so does one whose bytes would now form valid
    // UTF-8 (its last invalid byte just replaced) and be read differently next time.
    std::optional<QByteArray> bytes = codificaTexto(texto, conteudo.codificacao);
    if (!bytes || decodificaTexto(*bytes).texto != texto)
        bytes = texto.toUtf8();

    QSaveFile f(m_caminho);
    if (!f.open(QIODevice::WriteOnly))
        throw ErroArquivo(
            QStringLiteral("Não foi possível gravar %1: %2").arg(m_caminho, f.errorString()));
    // Set on the temporary file before anything is written, so the password never lies in a
    // file others can read, not even for a moment.
    if (!f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        f.cancelWriting();
        throw ErroArquivo(
            QStringLiteral("Não foi possível proteger %1: %2").arg(m_caminho, f.errorString()));
    }
    f.write(*bytes);
    if (!f.commit())
        throw ErroArquivo(
            QStringLiteral("Não foi possível gravar %1: %2").arg(m_caminho, f.errorString()));
}
