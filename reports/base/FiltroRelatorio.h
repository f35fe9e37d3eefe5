#pragma once

// The decisions every printed-report filter form shares, without widgets: the three checks on
// "&Gerar", the pieces of the proposed file name and the party code as a number.

#include <QDate>
#include <QString>

#include <optional>

struct FiltrosRelatorio
{
    QString parte;        // party code, trimmed
    QString referencia;   // record reference, trimmed (forms without one: empty)
    QDate inicial, final; // invalid = not given
    bool temPeriodo() const { return inicial.isValid() && final.isValid(); }
};

enum class CampoFiltroRelatorio { Nenhum, Parte, Referencia, DataInicial, DataFinal };

struct ValidacaoFiltro
{
    QString mensagem;
    CampoFiltroRelatorio foco = CampoFiltroRelatorio::Nenhum;
    bool ok() const { return mensagem.isEmpty(); }
};

inline const QString TextoSemCriterio =
    QStringLiteral("Por favor preencha um dos critérios para geração do Relatório!");
inline const QString TextoSemDataFinal =
    QStringLiteral("Por favor preencha a Data Final do Relatório!");
inline const QString TextoSemDataInicial =
    QStringLiteral("Por favor preencha a Data Inicial do Relatório!");
inline const QString TextoOrdemDatas =
    QStringLiteral("Data Final deve ser MAIOR ou IGUAL à Data Inicial!");

// The three checks on "&Gerar", in order: nothing to filter by (TextoSemCriterio), only the
// initial date (TextoSemDataFinal), only the final date (TextoSemDataInicial). The reference
// counts only when temReferencia. focoSemCriterio: where the first one sends the focus.
// A final date before the initial one passes: that is only reported on leaving the date box.
ValidacaoFiltro
validaFiltros(const FiltrosRelatorio &f, bool temReferencia, CampoFiltroRelatorio focoSemCriterio);

// True when the final date box's exit must report TextoOrdemDatas: both dates given and the
// initial one later.
bool datasForaDeOrdem(const QDate &inicial, const QDate &final);

// File-name pieces: punctuation removed (RetiraPontuacao, no character kept, blanks kept), the
// period as its two dates' dd/mm/yyyy digits run together (empty unless both are given).
QString semPontuacaoArquivo(const QString &texto);
QString digitosPeriodo(const QDate &inicial, const QDate &final);
// The proposed file name: the pieces that are not empty, joined by "_".
QString nomeArquivoDePecas(const QStringList &pecas);

// A party code that is not a whole number: nullopt (the form shows the not-found text, runs
// nothing).
std::optional<qint64> codigoParte(const QString &texto);
