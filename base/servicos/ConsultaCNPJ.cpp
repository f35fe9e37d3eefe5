/*
 * ConsultaCNPJ checks the CNPJ, fetches the company's JSON from the configured service and turns
 * it into a text matrix through JSONParaMatriz and ObjetoJSONParaMatriz. Every failure becomes an
 * ERRO row instead of an exception.
 */
#include "base/servicos/ConsultaCNPJ.h"

#include "base/servicos/AjustesServicos.h"
#include "base/servicos/ClienteWeb.h"
#include "platform/CursorEspera.h"
#include "platform/Erros.h"

#include <QRegularExpression>

namespace {

QString textoDoValor(const ValorJson &v)
{
    // Objects, arrays and null give empty text.
    switch (v.tipo) {
    case ValorJson::Tipo::Texto:
    case ValorJson::Tipo::Numero:
    case ValorJson::Tipo::Booleano:
        return v.texto;
    default:
        return {};
    }
}

// The element at a position when there is one and it is an object.
const ValorJson *objetoNaPosicao(const ValorJson &v, size_t posicao)
{
    if (v.tipo != ValorJson::Tipo::Vetor || posicao >= v.itens.size())
        return nullptr;
    const ValorJson &e = v.itens[posicao];
    return e.tipo == ValorJson::Tipo::Objeto ? &e : nullptr;
}

QString digitosCNPJ(const QString &cnpj)
{
    // Dots, slash and dash are removed; any other character left, or a count other than 14 digits,
    // makes the match fail and gives empty text.
    static const QRegularExpression pontuacao(QStringLiteral("[./-]"));
    static const QRegularExpression catorze(QStringLiteral("^[0-9]{14}$"));
    QString d = cnpj.trimmed();
    d.remove(pontuacao);
    return catorze.match(d).hasMatch() ? d : QString();
}

} // namespace

MatrizTexto ObjetoJSONParaMatriz(const ValorJson &objeto)
{
    MatrizTexto m;
    // The matrix is at least two columns wide even when every row holds a single value.
    qsizetype largura = 2;
    // Names and values are paired by position; extra entries in the longer list are dropped.
    for (size_t p = 0; p < objeto.nomes.size() && p < objeto.itens.size(); ++p) {
        const ValorJson &v = objeto.itens[p];
        QVariantList linha{objeto.nomes[p]};
        // An array holding objects is read at the member's own position, as the answers of
        // the registry have always been read; a shorter array is a plain value.
        if (const ValorJson *e = objetoNaPosicao(v, p)) {
            // Column 1 stays empty for such a member, so its values start at column 2.
            linha.append(QString());
            for (size_t q = 0; q < e->itens.size(); ++q) {
                const ValorJson &membro = e->itens[q];
                // A value inside the object that is itself an array contributes every value of its
                // element at the value's own position q, when that element is an object; otherwise
                // the value is taken as text.
                if (const ValorJson *interno = objetoNaPosicao(membro, q)) {
                    for (const ValorJson &x : interno->itens)
                        linha.append(textoDoValor(x));
                } else {
                    linha.append(textoDoValor(membro));
                }
            }
        } else {
            linha.append(textoDoValor(v));
        }
        largura = std::max(largura, linha.size());
        m.append(linha);
    }
    // Shorter rows are padded with empty text up to the widest row.
    for (QVariantList &linha : m) {
        while (linha.size() < largura)
            linha.append(QString());
    }
    return m;
}

MatrizTexto JSONParaMatriz(const QString &texto)
{
    const ValorJson v = leJson(texto);
    if (v.tipo != ValorJson::Tipo::Vetor)
        throw Erro(QStringLiteral("Resposta da consulta de CNPJ inesperada: não é uma lista"));
    // Only the first element is read; any further companies in the list are ignored.
    if (v.itens.empty() || v.itens.front().tipo != ValorJson::Tipo::Objeto)
        throw Erro(QStringLiteral("Resposta da consulta de CNPJ inesperada: a lista não traz "
                                  "a empresa"));
    return ObjetoJSONParaMatriz(v.itens.front());
}

MatrizTexto ConsultaCNPJ(const QString &cnpj)
{
    CursorEspera cursor;
    try {
        const QString digitos = digitosCNPJ(cnpj);
        if (digitos.isEmpty())
            throw Erro(QStringLiteral("CNPJ inválido: informe os 14 dígitos"));
        const QUrl url = enderecoServico(AjustesServicos::enderecoCNPJ(),
                                         QStringLiteral("/v1/cnpj/") + digitos,
                                         QStringLiteral("CNPJ"));
        // A company's data is a few kilobytes: a larger answer is refused before it is parsed.
        const RespostaWeb r =
            requisicaoWeb("GET", url, {{"Accept", "application/json"}}, {}, tamanhoMaximoResposta);
        if (r.status < 200 || r.status > 299)
            throw Erro(QStringLiteral("HTTP %1 %2").arg(r.status).arg(r.motivo).trimmed());
        QString texto = QString::fromUtf8(r.corpo);
        // A leading byte-order mark is removed before the blank check and the parse.
        if (texto.startsWith(QChar(0xFEFF)))
            texto.remove(0, 1);
        if (texto.trimmed().isEmpty())
            return {QVariantList{QString()}};
        return JSONParaMatriz(texto);
    } catch (const Erro &e) {
        // Errors before any request, such as an invalid CNPJ or a missing address, come back
        // through the same ERRO row.
        return {QVariantList{QStringLiteral("ERRO"), e.texto()}};
    } catch (const std::exception &e) {
        return {QVariantList{QStringLiteral("ERRO"), QString::fromLocal8Bit(e.what())}};
    }
}
