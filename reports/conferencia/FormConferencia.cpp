/*
 * Builds the checking report's filter form for either side. perfilForm turns the side's default
 * profile into the checking variants, and the constructor adds the choice of which date the period
 * filters. gera then turns the filters into the bridge queries of consultasConferencia and runs
 * them through executa.
 */
#include "reports/conferencia/FormConferencia.h"

#include "base/dados/LadoLote.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// Starts from the side's usual texts and sets the variants every checking form shares; only the
// clearing of party and reference on show differs between sides.
PerfilFormRelatorio perfilForm(const PerfilConferencia &p)
{
    PerfilFormRelatorio f = perfilPadrao(*p.lado);
    f.parteEncontradaVaiParaData = false;
    f.comReferencia = true;
    f.referenciaNaoEncontradaLimpa = true;
    f.mostrarLimpaParteEReferencia = p.limpaParteEReferencia;
    f.dataInicialDesliga = PerfilFormRelatorio::DataInicialDesliga::ReferenciaEPesquisa;
    f.focoSemCriterio = CampoFiltroRelatorio::Referencia;
    return f;
}

} // namespace

FormConferencia::FormConferencia(const PerfilConferencia &perfil, QWidget *parent)
    : FormFiltroRelatorio(perfilForm(perfil), parent)
{
    const LadoLote &lado = *perfil.lado;
    setWindowTitle(QStringLiteral(" Conferência de ") + lado.sigla);

    rgFiltroData = new QGroupBox(QStringLiteral(" Filtrar por Data de "), areaExtra);
    rgFiltroData->setObjectName(QStringLiteral("rgFiltroData"));
    auto *colunas = new QHBoxLayout(rgFiltroData);
    // The button ids are the DataConferencia values, so filtrosConferencia casts checkedId()
    // straight back to the enum.
    m_datas = new QButtonGroup(rgFiltroData);
    const auto item = [&](const QString &nome, const QString &texto, DataConferencia d) {
        auto *b = new QRadioButton(texto, rgFiltroData);
        b->setObjectName(nome);
        colunas->addWidget(b, 1);
        m_datas->addButton(b, int(d));
        return b;
    };
    rbRegistro = item(QStringLiteral("rbRegistro"),
                      QStringLiteral("Registro do ") + lado.sigla,
                      DataConferencia::Registro);
    rbCadastro =
        item(QStringLiteral("rbCadastro"), QStringLiteral("Cadastro"), DataConferencia::Cadastro);
    rbInicioOperacao = item(QStringLiteral("rbInicioOperacao"),
                            QStringLiteral("Início da Operação"),
                            DataConferencia::InicioOperacao);
    // Registro starts checked, matching the FiltrosConferencia default; the exclusive group then
    // keeps one button checked.
    rbRegistro->setChecked(true);
    layoutExtra->addWidget(rgFiltroData);
}

FiltrosConferencia FormConferencia::filtrosConferencia() const
{
    return {filtros(), DataConferencia(m_datas->checkedId())};
}

void FormConferencia::gera()
{
    const FiltrosConferencia f = filtrosConferencia();
    const LadoLote &lado = *perfil().lado;
    // The queries are built from the filters at the click, and the fill lambda captures them by
    // value, so later edits of the form do not reach this run.
    const QList<ConsultaConferencia> consultas = consultasConferencia(lado, f);
    PedidoRelatorio pedido;
    pedido.layout = QStringLiteral("Conf_") + lado.sigla;
    pedido.nomeArquivo = nomeArquivoConferencia(f.filtros);
    pedido.nulosMantidos = true;
    pedido.logotipo = true;
    pedido.unidade = QStringLiteral("uRelat_Conf_") + lado.sigla;
    pedido.preenche = [consultas](DadosRelatorio &dados) {
        for (const ConsultaConferencia &c : consultas) {
            dados.consulta(c.ponte, c.sql, c.valores);
            // Only the records query has an empty master; every other query is linked as a detail
            // of its master bridge.
            if (!c.mestre.isEmpty())
                dados.ligaDetalhe(c.ponte, c.mestre, c.camposDetalhe, c.camposMestre);
        }
    };
    executa(pedido);
}

#include "moc_FormConferencia.cpp"
