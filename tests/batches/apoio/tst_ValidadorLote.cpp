#include "tests/batches/apoio/ValidadorLote.h"

#include "batches/nucleo/XmlLote.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>
#include <zip.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

const QString Cpf = QStringLiteral("123.456.789-09");
const QString Cnpj = QStringLiteral("11.222.333/0001-81");

QByteArray amostra(const char *nome)
{
    const QByteArray bytes = amostraLote(QString::fromLatin1(nome) + QStringLiteral(".xml"));
    EXPECT_FALSE(bytes.isEmpty()) << nome;
    return bytes;
}

// Each replacement changes the first occurrence, which must exist.
using Trocas = std::vector<std::pair<QByteArray, QByteArray>>;

QByteArray troca(QByteArray bytes, const Trocas &trocas)
{
    for (const auto &[de, para] : trocas) {
        const qsizetype i = bytes.indexOf(de);
        EXPECT_GE(i, 0) << de.toStdString();
        if (i >= 0)
            bytes.replace(i, de.size(), para);
    }
    return bytes;
}

struct Esperada
{
    QString caminho;
    RegraLote regra;
};

// "caminho Regra" per fault ("arquivo:caminho Regra" inside a ZIP), to compare as lists.
std::vector<std::string> pares(const QList<FalhaLote> &falhas)
{
    std::vector<std::string> r;
    for (const FalhaLote &f : falhas) {
        const QString onde =
            f.arquivo.isEmpty() ? f.caminho : f.arquivo + QLatin1Char(':') + f.caminho;
        r.push_back(onde.toStdString() + " " + nomeRegraLote(f.regra));
    }
    return r;
}

std::vector<std::string> pares(const std::vector<Esperada> &esperadas)
{
    std::vector<std::string> r;
    for (const Esperada &e : esperadas)
        r.push_back(e.caminho.toStdString() + " " + nomeRegraLote(e.regra));
    return r;
}

// ---------------------------------------------------------------------------------------------

TEST(ValidadorLote, aceitaAsAmostrasDeCadaTipo)
{
    ASSERT_EQ(amostrasLote().size(), 14);
    QStringList tipos;
    for (const AmostraLote &a : amostrasLote()) {
        SCOPED_TRACE(a.arquivo.toStdString());
        const QByteArray bytes = amostraLote(a.arquivo);
        ASSERT_FALSE(bytes.isEmpty());
        EXPECT_EQ(tipoArquivoLote(bytes), a.tipo);
        tipos << a.tipo;
        // As the writer gives them: declaration first, no byte-order mark, no indentation, one
        // line feed at the end.
        EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><"));
        EXPECT_EQ(bytes.count('\n'), 1);
        EXPECT_TRUE(bytes.endsWith(">\n"));
        EXPECT_TRUE(arquivoLoteAceito(bytes));
        EXPECT_TRUE(arquivoLoteAceito(bytes, a.arquivo, ContextoValidacao{a.cnpjCpfParte, a.tipo}));
    }
    tipos.removeDuplicates();
    EXPECT_EQ(tipos.size(), 14);
}

// Each sample is, byte for byte, what the batch writer gives for its tree.
TEST(ValidadorLote, amostrasSaoOQueOEscritorEscreve)
{
    for (const AmostraLote &a : amostrasLote()) {
        SCOPED_TRACE(a.arquivo.toStdString());
        const QByteArray bytes = amostraLote(a.arquivo);
        QXmlStreamReader r(bytes);
        std::optional<DocumentoXml> doc;
        std::vector<ElementoXml *> pilha;
        QString esquema;
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement()) {
                if (!doc) {
                    doc.emplace(r.name().toString(),
                                r.attributes()
                                    .value(QStringLiteral("xsi:noNamespaceSchemaLocation"))
                                    .toString());
                    pilha.push_back(doc->raiz.get());
                } else {
                    pilha.push_back(&pilha.back()->adiciona(r.name().toString()));
                }
            } else if (r.isEndElement()) {
                pilha.pop_back();
            } else if (r.isCharacters()) {
                pilha.back()->defineTexto(r.text().toString());
            }
        }
        ASSERT_FALSE(r.hasError()) << r.errorString().toStdString();
        ASSERT_TRUE(doc.has_value());
        EXPECT_EQ(escreveXml(*doc).toStdString(), bytes.toStdString());
    }
}

TEST(ValidadorLote, semArquivoDeLoteNaoHaTipo)
{
    EXPECT_EQ(tipoArquivoLote("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Outro/>"), QString());
    EXPECT_EQ(tipoArquivoLote("nada"), QString());
    EXPECT_EQ(tipoArquivoLote(troca(amostra("IncluirAditivoRVS"),
                                    {{"<NumeroRVSEmpresa>RVS000045/26</NumeroRVSEmpresa>", ""}})),
              QString());
}

struct CasoRecusa
{
    const char *nome;
    const char *amostra;
    Trocas trocas;
    std::vector<Esperada> esperadas;
    QString cnpjCpf = {};
    QString arquivo = {};
    QString tipoEsperado = {};
};

const QByteArray Declaracao = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
const QByteArray Texto41(41, 'A');

// clang-format off
const std::vector<CasoRecusa> &casosRecusa()
{
    static const std::vector<CasoRecusa> casos{
        // The document form.
        {"bom", "IncluirRAS", {{"<?xml", "\xEF\xBB\xBF<?xml"}}, {{"", RegraLote::MarcaBom}}},
        {"semDeclaracao", "IncluirRAS", {{Declaracao, ""}}, {{"", RegraLote::Declaracao}}},
        {"versao11", "IncluirRAS", {{"version=\"1.0\"", "version=\"1.1\""}},
         {{"", RegraLote::Declaracao}, {"", RegraLote::MalFormado}}},
        {"semCodificacao", "IncluirRAS", {{" encoding=\"UTF-8\"", ""}}, {{"", RegraLote::Declaracao}}},
        {"codificacaoLatin1", "IncluirRAS", {{"UTF-8", "ISO-8859-1"}}, {{"", RegraLote::Declaracao}}},
        {"bytesNaoUtf8", "CancelarPagamento", {{">7<", ">\xE7<"}},
         {{"", RegraLote::Utf8}, {"", RegraLote::MalFormado}}},
        {"malFormado", "IncluirRAS", {{"</Operacao><InfoComplementar>", "<InfoComplementar>"}},
         {{"", RegraLote::MalFormado}}},
        {"raizDesconhecida", "CancelarPagamento",
         {{"<CancelarPagamento ", "<CancelaPagamento "}, {"</CancelarPagamento>", "</CancelaPagamento>"}},
         {{"CancelaPagamento", RegraLote::Raiz}}},
        {"esquemaErrado", "IncluirRAS", {{"incluir_RAS.xsd", "incluir_registro.xsd"}},
         {{"IncluirRAS", RegraLote::Esquema}}},
        {"esquemaDoOutroLado", "InclusaoFatura", {{"incluir_faturamento.xsd", "inclusao_faturamento.xsd"}},
         {{"InclusaoFatura", RegraLote::Esquema}}},
        {"semLocalDoEsquema", "CancelarFatura",
         {{" xsi:noNamespaceSchemaLocation=\"cancelar_faturamento.xsd\"", ""}},
         {{"CancelarFatura", RegraLote::Esquema}}},
        {"namespaceDeInstanciaErrado", "IncluirRAS",
         {{"http://www.w3.org/2001/XMLSchema-instance", "http://www.w3.org/2001/XMLSchema"}},
         {{"IncluirRAS", RegraLote::Esquema}}},
        {"namespacePadrao", "IncluirRAS", {{" xmlns:xsi=", " xmlns=\"urn:registro\" xmlns:xsi="}},
         {{"IncluirRAS", RegraLote::Namespace}}},
        {"elementoComPrefixo", "CancelarPagamento",
         {{"</IdPagamentoEmpresa>", "</IdPagamentoEmpresa><xsi:Extra/>"}},
         {{"CancelarPagamento/xsi:Extra", RegraLote::Namespace}}},
        {"atributoAMais", "IncluirRAS", {{"<NomeVendedor>", "<NomeVendedor idioma=\"en\">"}},
         {{"IncluirRAS/NomeVendedor", RegraLote::Atributo}}},
        {"outroTipoQueOEsperado", "IncluirAditivoRAS", {}, {{"IncluirAditivo", RegraLote::Raiz}},
         {}, {}, QStringLiteral("IncluirAditivo RVS")},
        {"aditivoSemNumeroDoRegistro", "IncluirAditivoRAS",
         {{"<NumeroRASEmpresa>RAS000123/14</NumeroRASEmpresa>", ""}},
         {{"IncluirAditivo/NumeroRASEmpresa", RegraLote::Faltando}}},

        // Element order and occurrences.
        {"foraDeOrdem", "IncluirRAS",
         {{"<DataInicio>2026-01-05</DataInicio><DataConclusao>2026-03-31</DataConclusao>",
           "<DataConclusao>2026-03-31</DataConclusao><DataInicio>2026-01-05</DataInicio>"}},
         {{"IncluirRAS/Operacao[1]/DataInicio", RegraLote::ForaDeOrdem}}},
        {"enquadramentoDepoisDoRE", "IncluirRAS",
         {{"</Enquadramento><VinculacaoNumRE>12/3456789012</VinculacaoNumRE>", "</Enquadramento>"},
          {"<Enquadramento><CodigoEnquadramento>1",
           "<VinculacaoNumRE>12/3456789012</VinculacaoNumRE><Enquadramento><CodigoEnquadramento>1"}},
         {{"IncluirRAS/Operacao[1]/Enquadramento[1]", RegraLote::ForaDeOrdem},
          {"IncluirRAS/Operacao[1]/Enquadramento[2]", RegraLote::ForaDeOrdem}}},
        {"faltandoObrigatorio", "IncluirRAS", {{"<NomeVendedor>ACME SERVICES LTD</NomeVendedor>", ""}},
         {{"IncluirRAS/NomeVendedor", RegraLote::Faltando}}},
        {"faltandoMoedaNoRegistro", "IncluirRVS", {{"<CodigoMoeda>978</CodigoMoeda>", ""}},
         {{"IncluirRVS/CodigoMoeda", RegraLote::Faltando}}},
        {"cancelamentoVazio", "CancelarPagamento", {{"<IdPagamentoEmpresa>7</IdPagamentoEmpresa>", ""}},
         {{"CancelarPagamento/IdPagamentoEmpresa", RegraLote::Faltando}}},
        {"elementoAMais", "IncluirRAS", {{"</CodigoMoeda>", "</CodigoMoeda><Observacao>x</Observacao>"}},
         {{"IncluirRAS/Observacao", RegraLote::Desconhecido}}},
        {"repetido", "IncluirRAS",
         {{"<NomeVendedor>ACME SERVICES LTD</NomeVendedor>",
           "<NomeVendedor>ACME SERVICES LTD</NomeVendedor><NomeVendedor>ACME</NomeVendedor>"}},
         {{"IncluirRAS/NomeVendedor", RegraLote::Excesso}}},
        {"gastoPessoalNoRVS", "IncluirAditivoRVS",
         {{"</Valor>", "</Valor><CnpjGastoPessoal>12.345.678/0001-95</CnpjGastoPessoal>"}},
         {{"IncluirAditivo/Operacao[1]/CnpjGastoPessoal", RegraLote::Desconhecido}}},
        {"excluirGastoPessoalNoRegistro", "IncluirRAS",
         {{"</CnpjGastoPessoal>", "</CnpjGastoPessoal><ExcluirGastoPessoal>true</ExcluirGastoPessoal>"}},
         {{"IncluirRAS/Operacao[1]/ExcluirGastoPessoal", RegraLote::Desconhecido}}},
        {"numeroRcNoRAS", "IncluirRAS",
         {{"<CodigoEnquadramento>1</CodigoEnquadramento>",
           "<CodigoEnquadramento>1</CodigoEnquadramento><NumeroRc>12/345678</NumeroRc>"}},
         {{"IncluirRAS/Operacao[1]/Enquadramento[1]/NumeroRc", RegraLote::Desconhecido}}},
        {"exclusaoNoRegistro", "IncluirRVS",
         {{"</NumeroRc>", "</NumeroRc><exclusao>true</exclusao>"}},
         {{"IncluirRVS/Operacao[1]/Enquadramento[1]/exclusao", RegraLote::Desconhecido}}},
        {"exclusaoComMaiuscula", "RetificarAditivoRAS",
         {{"<exclusao>true</exclusao></Enquadramento>", "<Exclusao>true</Exclusao></Enquadramento>"}},
         {{"RetificarAditivo/Operacao[1]/Enquadramento[1]/Exclusao", RegraLote::Desconhecido}}},
        {"exclusaoAntesDoNumeroRc", "RetificarAditivoRVS",
         {{"<NumeroRc>12/345678</NumeroRc><exclusao>true</exclusao>",
           "<exclusao>true</exclusao><NumeroRc>12/345678</NumeroRc>"}},
         {{"RetificarAditivo/Operacao[1]/Enquadramento[1]/NumeroRc", RegraLote::ForaDeOrdem}}},
        {"reSemGrupoNaRetificacao", "RetificarRAS",
         {{"<VinculacaoNumRE><NumeroRE>15/0000012345</NumeroRE><exclusao>true</exclusao></VinculacaoNumRE>",
           "<VinculacaoNumRE>15/0000012345</VinculacaoNumRE>"}},
         {{"RetificarRAS/Operacao[1]/VinculacaoNumRE[1]", RegraLote::Conteudo},
          {"RetificarRAS/Operacao[1]/VinculacaoNumRE[1]/NumeroRE", RegraLote::Faltando}}},
        {"textoEmGrupo", "IncluirRAS", {{"<Operacao><NumeroOperacaoEmpresa>1", "<Operacao>x<NumeroOperacaoEmpresa>1"}},
         {{"IncluirRAS/Operacao[1]", RegraLote::Conteudo}}},
        {"elementoEmValor", "IncluirRAS",
         {{"<CodigoMoeda>220</CodigoMoeda>", "<CodigoMoeda><Codigo>220</Codigo></CodigoMoeda>"}},
         {{"IncluirRAS/CodigoMoeda/Codigo", RegraLote::Conteudo}}},
        {"espacosEmVolta", "IncluirRAS", {{"<CodigoMoeda>220<", "<CodigoMoeda> 220 <"}},
         {{"IncluirRAS/CodigoMoeda", RegraLote::Conteudo}}},

        // The fiscal identifier and the party.
        {"nifEMotivo", "IncluirRAS",
         {{"</Nif>", "</Nif><MotivoNaoPreenchimentoNif>1</MotivoNaoPreenchimentoNif>"}},
         {{"IncluirRAS/IdentificadorFiscal", RegraLote::IdentificadorFiscal}}},
        {"nemNifNemMotivo", "IncluirRAS", {{"<Nif>GB123456789</Nif>", ""}},
         {{"IncluirRAS/IdentificadorFiscal", RegraLote::IdentificadorFiscal}}},
        {"motivo3", "RetificarRAS", {{"<MotivoNaoPreenchimentoNif>2<", "<MotivoNaoPreenchimentoNif>3<"}},
         {{"RetificarRAS/IdentificadorFiscal/MotivoNaoPreenchimentoNif", RegraLote::ForaDaFaixa}}},
        {"nif41", "IncluirRVS", {{"DE123456789", Texto41}},
         {{"IncluirRVS/IdentificadorFiscal/Nif", RegraLote::Tamanho}}},
        {"vinculacao5", "RetificarRAS", {{"<TipoVinculacao>2<", "<TipoVinculacao>5<"}},
         {{"RetificarRAS/TipoVinculacao", RegraLote::ForaDaFaixa}}},
        {"semVinculacaoPessoaJuridica", "IncluirRVS", {{"<TipoVinculacao>0</TipoVinculacao>", ""}},
         {{"IncluirRVS/TipoVinculacao", RegraLote::Vinculacao}}, Cnpj},
        {"vinculacaoPessoaFisica", "IncluirRAS",
         {{"</IdentificadorFiscal>", "</IdentificadorFiscal><TipoVinculacao>0</TipoVinculacao>"}},
         {{"IncluirRAS/TipoVinculacao", RegraLote::Vinculacao}}, Cpf},
        {"vinculacaoPessoaFisicaNaRetificacao", "RetificarRAS", {},
         {{"RetificarRAS/TipoVinculacao", RegraLote::Vinculacao}}, Cpf},
        {"gastoPessoalPessoaJuridica", "IncluirAditivoRAS", {},
         {{"IncluirAditivo/Operacao[1]/CnpjGastoPessoal", RegraLote::GastoPessoal}}, Cnpj},

        // The operations.
        {"modo3", "IncluirRAS", {{"<ModoPrestacao>1<", "<ModoPrestacao>3<"}},
         {{"IncluirRAS/Operacao[1]/ModoPrestacao", RegraLote::ForaDaFaixa}}},
        {"modoNaoNumerico", "IncluirRVS", {{"<ModoPrestacao>1<", "<ModoPrestacao>I<"}},
         {{"IncluirRVS/Operacao[1]/ModoPrestacao", RegraLote::Formato}}},
        {"valorZero", "IncluirRAS", {{"<Valor>1000<", "<Valor>0<"}},
         {{"IncluirRAS/Operacao[2]/Valor", RegraLote::ForaDaFaixa}}},
        {"valorZeroComDecimais", "IncluirRVS", {{"<Valor>15000<", "<Valor>0.00<"}},
         {{"IncluirRVS/Operacao[1]/Valor", RegraLote::ForaDaFaixa}}},
        {"valorZeroNoAditivo", "IncluirAditivoRVS", {{"<Valor>3200<", "<Valor>0<"}},
         {{"IncluirAditivo/Operacao[1]/Valor", RegraLote::ForaDaFaixa}}},
        {"valorNegativo", "RetificarRAS", {{"<Valor>0.5<", "<Valor>-0.5<"}},
         {{"RetificarRAS/Operacao[2]/Valor", RegraLote::Formato}}},
        {"numeroOperacao11", "RetificarRVS", {{">026-000123<", ">2026-000123<"}},
         {{"RetificarRVS/Operacao[1]/NumeroOperacaoEmpresa", RegraLote::Tamanho}}},
        {"numeroOperacaoRepetido", "IncluirRAS",
         {{"<NumeroOperacaoEmpresa>2<", "<NumeroOperacaoEmpresa>1<"}},
         {{"IncluirRAS/Operacao[2]/NumeroOperacaoEmpresa", RegraLote::Repetido}}},
        {"numeroOperacaoRepetidoNaRetificacao", "RetificarRAS",
         {{"<NumeroOperacaoEmpresa>2<", "<NumeroOperacaoEmpresa>1<"}},
         {{"RetificarRAS/Operacao[2]/NumeroOperacaoEmpresa", RegraLote::Repetido}}},
        {"nbsComMascara", "IncluirRAS", {{"<CodigoNbs>101011100<", "<CodigoNbs>1.0101.11.00<"}},
         {{"IncluirRAS/Operacao[1]/CodigoNbs", RegraLote::Formato}}},
        {"nbsCurto", "IncluirAditivoRVS", {{"<CodigoNbs>115021000<", "<CodigoNbs>11502100<"}},
         {{"IncluirAditivo/Operacao[1]/CodigoNbs", RegraLote::Formato}}},
        {"cnpjSemMascara", "IncluirRAS", {{"12.345.678/0001-95", "12345678000195"}},
         {{"IncluirRAS/Operacao[1]/CnpjGastoPessoal", RegraLote::Formato}}},
        {"rcSemMascara", "IncluirRVS", {{"12/345678", "12345678"}},
         {{"IncluirRVS/Operacao[1]/Enquadramento[1]/NumeroRc", RegraLote::Formato}}},
        {"reSemMascara", "IncluirRAS", {{"12/3456789012", "123456789012"}},
         {{"IncluirRAS/Operacao[1]/VinculacaoNumRE[1]", RegraLote::Formato}}},
        {"reCurto", "RetificarRAS", {{"15/0000012345", "15/000012345"}},
         {{"RetificarRAS/Operacao[1]/VinculacaoNumRE[1]/NumeroRE", RegraLote::Formato}}},
        {"diSemHifen", "IncluirAditivoRAS", {{"14/1234567-8", "14/12345678"}},
         {{"IncluirAditivo/Operacao[1]/VinculacaoNumDI[1]", RegraLote::Formato}}},
        {"diDaRetificacao", "RetificarAditivoRAS", {{"14/1234567-8", "4/1234567-8"}},
         {{"RetificarAditivo/Operacao[1]/VinculacaoNumDI[1]/NumeroDI", RegraLote::Formato}}},
        {"excluirGastoPessoalMaiusculo", "RetificarAditivoRAS",
         {{"<ExcluirGastoPessoal>true<", "<ExcluirGastoPessoal>TRUE<"}},
         {{"RetificarAditivo/Operacao[1]/ExcluirGastoPessoal", RegraLote::Formato}}},
        {"exclusaoUm", "RetificarRVS", {{"<exclusao>true<", "<exclusao>1<"}},
         {{"RetificarRVS/Operacao[1]/Enquadramento[1]/exclusao", RegraLote::Formato}}},

        // Dates and amounts.
        {"data30DeFevereiro", "IncluirRAS", {{"2026-01-05", "2026-02-30"}},
         {{"IncluirRAS/Operacao[1]/DataInicio", RegraLote::Data}}},
        {"dataMes13", "InclusaoPagamento", {{"2026-04-10", "2026-13-10"}},
         {{"InclusaoPagamento/DataPagamento", RegraLote::Data}}},
        {"dataBrasileira", "InclusaoFatura", {{"2026-04-10", "10/04/2026"}},
         {{"InclusaoFatura/DataFatura", RegraLote::Formato}}},
        {"quantiaComVirgula", "IncluirRAS", {{"<Valor>1234.5<", "<Valor>1234,5<"}},
         {{"IncluirRAS/Operacao[1]/Valor", RegraLote::Formato}}},
        {"quantiaComMilhar", "IncluirRVS", {{"<Valor>15000<", "<Valor>15.000,00<"}},
         {{"IncluirRVS/Operacao[1]/Valor", RegraLote::Formato}}},
        {"quantia3Decimais", "InclusaoPagamento", {{"<ValorPago>1234.5<", "<ValorPago>1234.567<"}},
         {{"InclusaoPagamento/ItemPagamento[1]/ValorPago", RegraLote::Formato}}},
        {"quantia16Digitos", "InclusaoFatura",
         {{"<ValorMantidoExterior>100<", "<ValorMantidoExterior>12345678901234.56<"}},
         {{"InclusaoFatura/ItemFatura[1]/ValorMantidoExterior", RegraLote::Formato}}},
        {"quantiaSemParteInteira", "RetificarPagamento", {{"<ValorPago>1000<", "<ValorPago>.5<"}},
         {{"RetificarPagamento/ItemPagamento[2]/ValorPago", RegraLote::Formato}}},

        // Payments and invoicing.
        {"numeroPagamentoEmBranco", "InclusaoPagamento",
         {{"<NumeroPagamento>NF-2026/0042</NumeroPagamento>", "<NumeroPagamento/>"}},
         {{"InclusaoPagamento/NumeroPagamento", RegraLote::Tamanho}}},
        {"numeroFaturaEmBranco", "InclusaoFatura",
         {{"<NumeroFatura>FAT-2026/0007</NumeroFatura>", "<NumeroFatura></NumeroFatura>"}},
         {{"InclusaoFatura/NumeroFatura", RegraLote::Tamanho}}},
        {"numeroFatura61", "RetificarFatura", {{"FAT-2026/0007", QByteArray(61, '9')}},
         {{"RetificarFatura/NumeroFatura", RegraLote::Tamanho}}},
        {"itemSemValorPago", "InclusaoPagamento", {{"<ValorPago>1000</ValorPago>", ""}},
         {{"InclusaoPagamento/ItemPagamento[2]/ValorPago", RegraLote::Faltando}}},
        {"itemSemValorFaturado", "InclusaoFatura", {{"<ValorFaturado>1234.5</ValorFaturado>", ""}},
         {{"InclusaoFatura/ItemFatura[1]/ValorFaturado", RegraLote::Faltando}}},
        {"pagamentoSemItens", "InclusaoPagamento",
         {{"<ItemPagamento><IdItemPagamentoEmpresa>1</IdItemPagamentoEmpresa><NumeroOperacaoEmpresa>1"
           "</NumeroOperacaoEmpresa><ValorPago>1234.5</ValorPago><ValorPagoRecMantidoExt>100"
           "</ValorPagoRecMantidoExt></ItemPagamento><ItemPagamento><IdItemPagamentoEmpresa>2"
           "</IdItemPagamentoEmpresa><NumeroOperacaoEmpresa>2</NumeroOperacaoEmpresa><ValorPago>1000"
           "</ValorPago></ItemPagamento>", ""}},
         {{"InclusaoPagamento/ItemPagamento", RegraLote::Faltando}}},
        {"idPagamento11", "CancelarPagamento", {{">7<", ">12345678901<"}},
         {{"CancelarPagamento/IdPagamentoEmpresa", RegraLote::Tamanho}}},
        {"idItemFatura11", "RetificarFatura",
         {{"<IdItemFaturaEmpresa>2<", "<IdItemFaturaEmpresa>ABCDEFGHIJK<"}},
         {{"RetificarFatura/ItemFatura[2]/IdItemFaturaEmpresa", RegraLote::Tamanho}}},
        {"valorPagoAntesDoNumeroOperacao", "InclusaoPagamento",
         {{"<NumeroOperacaoEmpresa>2</NumeroOperacaoEmpresa><ValorPago>1000</ValorPago>",
           "<ValorPago>1000</ValorPago><NumeroOperacaoEmpresa>2</NumeroOperacaoEmpresa>"}},
         {{"InclusaoPagamento/ItemPagamento[2]/NumeroOperacaoEmpresa", RegraLote::ForaDeOrdem}}},

        // Text lengths.
        {"numeroRegistro101", "IncluirAditivoRAS", {{"RAS000123/14", QByteArray(101, '1')}},
         {{"IncluirAditivo/NumeroRASEmpresa", RegraLote::Tamanho}}},
        {"nome151", "IncluirRAS", {{"ACME SERVICES LTD", QByteArray(151, 'A')}},
         {{"IncluirRAS/NomeVendedor", RegraLote::Tamanho}}},
        {"enderecoVazio", "RetificarRVS",
         {{"<EnderecoAdquirente>Rue de Rivoli, 99 - Paris</EnderecoAdquirente>", "<EnderecoAdquirente/>"}},
         {{"RetificarRVS/EnderecoAdquirente", RegraLote::Tamanho}}},
        {"infoComplementar20001", "IncluirRVS", {{"Licenciamento de software", QByteArray(20001, 'x')}},
         {{"IncluirRVS/InfoComplementar", RegraLote::Tamanho}}},

        // Names.
        {"nomeCom33", "IncluirRAS", {}, {{"", RegraLote::Nome}}, {},
         QStringLiteral("RASRAS00012311122026031542007.xml")},
        {"nomeComSublinhado", "IncluirRAS", {}, {{"", RegraLote::Nome}}, {}, QStringLiteral("RAS_0001.xml")},
        {"nomeComAcento", "IncluirRAS", {}, {{"", RegraLote::Nome}}, {}, QStringLiteral("RASSão1.xml")},
        {"nomeSemXml", "IncluirRAS", {}, {{"", RegraLote::Nome}}, {}, QStringLiteral("RAS0001.XML")},
    };
    return casos;
}
// clang-format on

TEST(ValidadorLote, recusaCadaVarianteComAFalhaEsperada)
{
    for (const CasoRecusa &c : casosRecusa()) {
        SCOPED_TRACE(c.nome);
        const QByteArray bytes = troca(amostra(c.amostra), c.trocas);
        const QList<FalhaLote> falhas =
            validaArquivoLote(bytes, c.arquivo, ContextoValidacao{c.cnpjCpf, c.tipoEsperado});
        EXPECT_EQ(pares(falhas), pares(c.esperadas)) << descreveFalhas(falhas).toStdString();
        for (const FalhaLote &f : falhas)
            EXPECT_FALSE(f.descricao.isEmpty());
    }
}

// The program's own files are read by a reader of their own; whatever a file holds, it reads the
// tree the general XML reader reads, or leaves the file to it. Every sample, every variant the
// rules refuse, every cut of three samples, and the forms of text and markup a file may hold.
TEST(ValidadorLote, leituraPropriaLeOQueOLeitorGeralLe)
{
    const QByteArray ras = amostra("IncluirRAS");
    const QByteArray nome = "<NomeVendedor>ACME SERVICES LTD</NomeVendedor>";
    const QByteArray raiz = "<IncluirRAS xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                            "xsi:noNamespaceSchemaLocation=\"incluir_RAS.xsd\">";
    // clang-format off
    const std::vector<std::pair<const char *, Trocas>> formas{
        {"entidades", {{nome, "<NomeVendedor>A &amp; B &lt;C&gt; &quot;D&quot; &apos;E&apos;</NomeVendedor>"}}},
        {"referencias", {{nome, "<NomeVendedor>&#233;&#xE9;&#x1F600;&#9;&#10;&#x20;</NomeVendedor>"}}},
        {"naoAscii", {{nome, "<NomeVendedor>S\xC3\xA3o Paulo \xE2\x80\x94 \xC2\x85 \xF0\x9F\x98\x80</NomeVendedor>"}}},
        {"marcaDeOrdemNoTexto", {{nome, "<NomeVendedor>\xEF\xBB\xBF" "A</NomeVendedor>"}, {"<Nif>", "<Nif>&#xFEFF;"}}},
        {"maiorQue", {{nome, "<NomeVendedor>a > b ]] c</NomeVendedor>"}}},
        {"brancosEntreElementos", {{"<Operacao>", "\n\t <Operacao>\n  "}, {"</IncluirRAS>", "\n</IncluirRAS>\n\n"}}},
        {"brancosNaDeclaracao", {{"?><IncluirRAS", "?>\n\t<IncluirRAS"}}},
        {"vazios", {{"<InfoComplementar>Servi\xC3\xA7os de consultoria t\xC3\xA9" "cnica</InfoComplementar>", "<InfoComplementar/>"}, {"<CodigoMoeda>220</CodigoMoeda>", "<CodigoMoeda />"}}},
        {"fimComBranco", {{"</IncluirRAS>", "</IncluirRAS\n>"}, {"<Nif>", "<Nif >"}}},
        {"atributosTrocados", {{raiz, "<IncluirRAS xsi:noNamespaceSchemaLocation=\"incluir_RAS.xsd\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"}}},
        {"aspasSimples", {{"\"incluir_RAS.xsd\"", "'incluir_RAS.xsd'"}}},
        {"standalone", {{"encoding=\"UTF-8\"?>", "encoding=\"UTF-8\" standalone=\"yes\"?>"}}},
        {"raizVazia", {{raiz, "<IncluirRAS xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:noNamespaceSchemaLocation=\"incluir_RAS.xsd\"/><!--"}, {"</IncluirRAS>", "-->"}}},
        {"comentario", {{nome, "<NomeVendedor>A<!-- c -->B</NomeVendedor>"}}},
        {"cdata", {{nome, "<NomeVendedor><![CDATA[A & <B>]]></NomeVendedor>"}}},
        {"instrucao", {{nome, "<?pi x?>" + nome}}},
        {"retornoDeCarro", {{nome, "<NomeVendedor>A\r\nB\rC</NomeVendedor>"}}},
        {"referenciaAoRetorno", {{nome, "<NomeVendedor>A&#13;B&#xD;</NomeVendedor>"}}},
        {"entidadeDesconhecida", {{nome, "<NomeVendedor>A&nbsp;B</NomeVendedor>"}}},
        {"referenciaInvalida", {{nome, "<NomeVendedor>&#0;&#xFFFE;</NomeVendedor>"}}},
        {"referenciaSemFim", {{nome, "<NomeVendedor>&#233</NomeVendedor>"}}},
        {"ampersandSolto", {{nome, "<NomeVendedor>A & B</NomeVendedor>"}}},
        {"fimDeCdataNoTexto", {{nome, "<NomeVendedor>a ]]> b</NomeVendedor>"}}},
        {"controle", {{nome, "<NomeVendedor>A\x01" "B\x7F</NomeVendedor>"}}},
        {"naoCaractere", {{nome, "<NomeVendedor>A\xEF\xBF\xBF</NomeVendedor>"}}},
        {"textoDepoisDaRaiz", {{"</IncluirRAS>", "</IncluirRAS>x"}}},
        {"segundaRaiz", {{"</IncluirRAS>", "</IncluirRAS><IncluirRAS/>"}}},
        {"fimTrocado", {{"</Nif>", "</NIF>"}}},
        {"atributoNoElemento", {{"<Nif>", "<Nif a=\"1\">"}}},
        {"atributoARMais", {{"incluir_RAS.xsd\">", "incluir_RAS.xsd\" a=\"1\">"}}},
        {"semAtributos", {{raiz, "<IncluirRAS>"}}},
        {"esquemaErrado", {{"incluir_RAS.xsd", "incluir_RVS.xsd"}}},
        {"xsiErrado", {{"XMLSchema-instance", "XMLSchema"}}},
        {"prefixo", {{nome, "<x:NomeVendedor xmlns:x=\"u\">A</x:NomeVendedor>"}}},
        {"namespacePadrao", {{"<Operacao>", "<Operacao xmlns=\"u\">"}}},
        {"nomeNaoAscii", {{"<Nif>GB123456789</Nif>", "<N\xC3\xAD" "f>GB123456789</N\xC3\xAD" "f>"}}},
        {"raizDesconhecida", {{"<IncluirRAS ", "<IncluirRASX "}, {"</IncluirRAS>", "</IncluirRASX>"}}},
        {"declaracaoLatin1", {{"UTF-8", "ISO-8859-1"}}},
    };
    // clang-format on
    std::vector<std::pair<std::string, QByteArray>> arquivos;
    for (const AmostraLote &a : amostrasLote())
        arquivos.push_back({a.arquivo.toStdString(), amostraLote(a.arquivo)});
    for (const CasoRecusa &c : casosRecusa())
        arquivos.push_back({c.nome, troca(amostra(c.amostra), c.trocas)});
    for (const char *nomeAmostra : {"IncluirRAS", "RetificarAditivoRVS", "InclusaoFatura"}) {
        const QByteArray bytes = amostra(nomeAmostra);
        for (qsizetype n = 0; n < bytes.size(); ++n)
            arquivos.push_back(
                {std::string(nomeAmostra) + " cut " + std::to_string(n), bytes.left(n)});
    }
    for (const auto &[nomeForma, trocas] : formas)
        arquivos.push_back({nomeForma, troca(ras, trocas)});

    int proprios = 0;
    for (const auto &[nomeArquivo, bytes] : arquivos) {
        SCOPED_TRACE(nomeArquivo);
        const QStringList geral = arvoreLidaLote(bytes, true);
        EXPECT_EQ(arvoreLidaLote(bytes), geral) << geral.join('\n').toStdString();
        proprios += geral.value(0).startsWith("tipo=") ? 1 : 0;
    }
    // The general reader read most of them into a tree: the comparison covers both readers.
    EXPECT_GT(proprios, 60);
}

// A file cut anywhere is refused, and reading it stays within its bytes.
TEST(ValidadorLote, recusaArquivoCortado)
{
    for (const char *nome : {"IncluirRAS", "RetificarAditivoRVS", "InclusaoFatura"}) {
        const QByteArray bytes = amostra(nome).trimmed();
        for (qsizetype n = 0; n < bytes.size(); ++n)
            EXPECT_FALSE(validaArquivoLote(bytes.left(n)).isEmpty()) << nome << " " << n;
    }
}

TEST(ValidadorLote, aceitaOQueORegistroAceita)
{
    const struct
    {
        const char *nome;
        const char *amostra;
        Trocas trocas;
        QString cnpjCpf;
    } casos[] = {
        // A rectification may leave the number empty and an item without its amount.
        {"retificacaoSemNumeroPagamento",
         "RetificarPagamento",
         {{"<NumeroPagamento>NF-2026/0042</NumeroPagamento>", "<NumeroPagamento/>"}},
         {}},
        {"retificacaoItemSemValorPago",
         "RetificarPagamento",
         {{"<ValorPago>1000</ValorPago>", ""}},
         {}},
        {"retificacaoItemSemValorFaturado",
         "RetificarFatura",
         {{"<ValorFaturado>1234.5</ValorFaturado>", ""}},
         {}},
        {"valorFaturadoZero",
         "InclusaoFatura",
         {{"<ValorFaturado>1000<", "<ValorFaturado>0<"}},
         {}},
        // Rectifications keep TipoVinculacao only for a link.
        {"retificacaoSemVinculacao",
         "RetificarRAS",
         {{"<TipoVinculacao>2</TipoVinculacao>", ""}},
         Cnpj},
        {"retificacaoSemMoeda", "RetificarRVS", {{"<CodigoMoeda>978</CodigoMoeda>", ""}}, Cpf},
        {"ambosGastoPessoal",
         "RetificarAditivoRAS",
         {{"<ExcluirGastoPessoal>",
           "<CnpjGastoPessoal>12.345.678/0001-95</CnpjGastoPessoal><ExcluirGastoPessoal>"}},
         Cpf},
        {"quantiasNoLimite",
         "InclusaoPagamento",
         {{"<ValorPago>1234.5<", "<ValorPago>1234567890123.45<"},
          {"<ValorPagoRecMantidoExt>100<", "<ValorPagoRecMantidoExt>0.01<"}},
         {}},
        {"textosNoLimite",
         "IncluirRVS",
         {{"DE123456789", QByteArray(40, 'N')},
          {"INITECH GMBH", QString(150, QChar(0x00E7)).toUtf8()},
          {"Licenciamento de software", QString(20000, QChar(0x00E3)).toUtf8()}},
         Cnpj},
        {"numeroOperacao10", "RetificarRVS", {{">026-000123<", ">CLI-000123<"}}, Cpf},
        {"codificacaoMinuscula", "CancelarFatura", {{"UTF-8", "utf-8"}}, {}},
        {"indentado",
         "CancelarPagamento",
         {{"?><", "?>\n<"},
          {"><IdPagamentoEmpresa>", ">\n  <IdPagamentoEmpresa>"},
          {"</Cancelar", "\n</Cancelar"}},
         {}},
        {"comentario",
         "CancelarFatura",
         {{"<IdFaturaEmpresa>", "<!-- x --><IdFaturaEmpresa>"}},
         {}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_TRUE(arquivoLoteAceito(troca(amostra(c.amostra), c.trocas),
                                      QStringLiteral("RAS0001.xml"),
                                      ContextoValidacao{c.cnpjCpf, {}}));
    }
}

TEST(ValidadorLote, nomesDeArquivoEDeLote)
{
    EXPECT_TRUE(
        validaNomeArquivoLote(QStringLiteral("RASRAS0001231112202603154207.xml")).isEmpty());
    EXPECT_TRUE(
        validaNomeArquivoLote(QStringLiteral("A234567890123456789012345678.xml")).isEmpty());
    EXPECT_EQ(validaNomeArquivoLote(QStringLiteral("A2345678901234567890123456789.xml")).size(), 1);
    EXPECT_EQ(validaNomeArquivoLote(QStringLiteral(".xml")).size(), 1);
    EXPECT_EQ(validaNomeArquivoLote(QStringLiteral("RAS 0001.xml")).size(), 1);

    EXPECT_TRUE(validaNomeZipLote(QStringLiteral("RASACMEDOBRAS11122026031542.zip")).isEmpty());
    // The cancellation batches too: letters and digits only.
    EXPECT_TRUE(validaNomeZipLote(QStringLiteral("RPCANACMEDOBRA11122026031542.zip")).isEmpty());
    EXPECT_TRUE(validaNomeZipLote(QStringLiteral("RFCANABSERVI11122026031542.zip")).isEmpty());
    EXPECT_EQ(validaNomeZipLote(QStringLiteral("RP_CACMEDOBRA11122026031542.zip")).size(), 1);
    EXPECT_EQ(validaNomeZipLote(QStringLiteral("RF_CABSERVI11122026031542.zip")).size(), 1);
    EXPECT_EQ(validaNomeZipLote(QStringLiteral("RASACME_BRAS11122026031542.zip")).size(), 1);
    EXPECT_EQ(validaNomeZipLote(QStringLiteral("RX_CACME11122026031542.zip")).size(), 1);
    EXPECT_EQ(validaNomeZipLote(QStringLiteral("RASACMEDOBRASIL11122026031542.zip")).size(), 1);
    EXPECT_EQ(validaNomeZipLote(QStringLiteral("RASAÇÃO11122026031542.zip")).size(), 1);
    EXPECT_EQ(validaNomeZipLote(QStringLiteral("RAS0001.xml")).size(), 1);
}

// ---------------------------------------------------------------------------------------------
// ZIP batches, built here with libzip.

struct Entrada
{
    QString nome;
    QByteArray bytes;
};

QByteArray fazZip(const QList<Entrada> &entradas, bool armazenado = false)
{
    zip_error_t erro;
    zip_error_init(&erro);
    zip_source_t *destino = zip_source_buffer_create(nullptr, 0, 0, &erro);
    zip_source_keep(destino);
    zip_t *z = zip_open_from_source(destino, ZIP_TRUNCATE, &erro);
    EXPECT_NE(z, nullptr);
    for (const Entrada &e : entradas) {
        zip_source_t *s =
            zip_source_buffer(z, e.bytes.constData(), zip_uint64_t(e.bytes.size()), 0);
        const zip_int64_t i = zip_file_add(z, e.nome.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8);
        EXPECT_GE(i, 0);
        zip_set_file_compression(z, zip_uint64_t(i), armazenado ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    }
    EXPECT_EQ(zip_close(z), 0);
    QByteArray saida;
    EXPECT_EQ(zip_source_open(destino), 0);
    char bloco[65536];
    zip_int64_t n = 0;
    while ((n = zip_source_read(destino, bloco, sizeof bloco)) > 0)
        saida.append(bloco, qsizetype(n));
    zip_source_close(destino);
    zip_source_free(destino);
    zip_error_fini(&erro);
    return saida;
}

QByteArray outroRAS(const char *numero)
{
    return troca(amostra("IncluirRAS"), {{"RAS000123/14", numero}});
}

TEST(ValidadorLote, aceitaUmLoteDeArquivosDeUmTipo)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString caminho = pasta.filePath(QStringLiteral("RASACMEDOBRAS11122026031542.zip"));
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        fazZip({{QStringLiteral("RASRAS0001231112202603154207.xml"), outroRAS("RAS000123/14")},
                {QStringLiteral("RASRAS0001241112202603154215.xml"), outroRAS("RAS000124/14")}}));
    f.close();
    EXPECT_TRUE(zipLoteAceito(caminho, ContextoValidacao{Cpf, QStringLiteral("IncluirRAS")}));

    // Every kind, alone in its batch.
    for (const AmostraLote &a : amostrasLote()) {
        SCOPED_TRACE(a.arquivo.toStdString());
        const QList<FalhaLote> falhas =
            validaZipLote(fazZip({{a.arquivo, amostraLote(a.arquivo)}}),
                          QStringLiteral("RPCANACMEDOBRA11122026031542.zip"),
                          ContextoValidacao{a.cnpjCpfParte, a.tipo});
        EXPECT_TRUE(falhas.isEmpty()) << descreveFalhas(falhas).toStdString();
    }
    EXPECT_EQ(validaArquivoZipLote(pasta.filePath(QStringLiteral("nenhum.zip"))).size(), 1);
}

TEST(ValidadorLote, recusaLotesForaDaRegra)
{
    const QString zip = QStringLiteral("RAR11122026031542.zip");
    const QByteArray retifica = amostra("RetificarRAS");
    const QByteArray comBom = "\xEF\xBB\xBF" + outroRAS("RAS9");
    QByteArray vazio("PK\x05\x06", 4);
    vazio.append(18, '\0');

    // A valid file whose comment, stored uncompressed, takes the batch past 5 MB.
    QByteArray grande = amostra("CancelarPagamento");
    {
        QByteArray enchimento;
        QRandomGenerator gerador(7);
        const QByteArray letras = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        for (int i = 0; i < 5300000; ++i)
            enchimento.append(letras.at(int(gerador.bounded(letras.size()))));
        grande.replace("<IdPagamentoEmpresa>", "<!--" + enchimento + "--><IdPagamentoEmpresa>");
    }

    const struct
    {
        const char *nome;
        QByteArray bytes;
        QString nomeZip;
        QString cnpjCpf;
        std::vector<Esperada> esperadas;
    } casos[] = {
        {"naoEZip", "isto não é um zip", zip, {}, {{"", RegraLote::ZipIlegivel}}},
        {"vazio", vazio, zip, {}, {{"", RegraLote::ZipVazio}}},
        {"nomeDoLote",
         fazZip({{QStringLiteral("RAS1.xml"), outroRAS("RAS1")}}),
         QStringLiteral("RAS ACME.zip"),
         {},
         {{"", RegraLote::Nome}}},
        {"tiposMisturados",
         fazZip({{QStringLiteral("RAS1.xml"), outroRAS("RAS1")},
                 {QStringLiteral("RAS2.xml"), amostra("IncluirAditivoRAS")}}),
         zip,
         {},
         {{"", RegraLote::ZipMisto}}},
        {"entradaEmPasta",
         fazZip({{QStringLiteral("RAS1.xml"), outroRAS("RAS1")},
                 {QStringLiteral("lote/RAS2.xml"), outroRAS("RAS2")}}),
         zip,
         {},
         {{"lote/RAS2.xml:", RegraLote::ZipEntrada}}},
        {"entradaQueNaoEDados",
         fazZip(
             {{QStringLiteral("RAS1.xml"), outroRAS("RAS1")}, {QStringLiteral("leia.txt"), "x"}}),
         zip,
         {},
         {{"leia.txt:", RegraLote::ZipEntrada}}},
        {"soEntradasQueNaoSaoDados",
         fazZip({{QStringLiteral("leia.txt"), "x"}}),
         zip,
         {},
         {{"leia.txt:", RegraLote::ZipEntrada}, {"", RegraLote::ZipVazio}}},
        {"arquivoRecusado",
         fazZip({{QStringLiteral("RAS1.xml"), outroRAS("RAS1")},
                 {QStringLiteral("RAS2.xml"), comBom}}),
         zip,
         {},
         {{"RAS2.xml:", RegraLote::MarcaBom}}},
        {"nomeDeArquivo",
         fazZip({{QStringLiteral("RAS_1.xml"), outroRAS("RAS1")}}),
         zip,
         {},
         {{"RAS_1.xml:", RegraLote::Nome}}},
        {"contextoDaParte",
         fazZip({{QStringLiteral("RAS1.xml"), amostra("IncluirAditivoRAS")}}),
         zip,
         Cnpj,
         {{"RAS1.xml:IncluirAditivo/Operacao[1]/CnpjGastoPessoal", RegraLote::GastoPessoal}}},
        {"retificaDuasVezes",
         fazZip({{QStringLiteral("RASRET1.xml"), retifica},
                 {QStringLiteral("RASRET2.xml"), troca(retifica, {{"GLOBEX", "GLOBEX INC"}})}}),
         zip,
         Cnpj,
         {{"RASRET2.xml:", RegraLote::ZipRetificacaoDupla}}},
        {"retificaAditivoDuasVezes",
         fazZip({{QStringLiteral("RASADTRT1.xml"), amostra("RetificarAditivoRAS")},
                 {QStringLiteral("RASADTRT2.xml"), amostra("RetificarAditivoRAS")}}),
         zip,
         {},
         {{"RASADTRT2.xml:", RegraLote::ZipRetificacaoDupla}}},
        {"retificaPagamentoDuasVezes",
         fazZip({{QStringLiteral("RPRET1.xml"), amostra("RetificarPagamento")},
                 {QStringLiteral("RPRET2.xml"), amostra("RetificarPagamento")}}),
         zip,
         {},
         {{"RPRET2.xml:", RegraLote::ZipRetificacaoDupla}}},
        {"maisDe5MB",
         fazZip({{QStringLiteral("RPCAN1.xml"), grande}}, true),
         QStringLiteral("RPCANACME11122026031542.zip"),
         {},
         {{"", RegraLote::ZipTamanho}}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        const QList<FalhaLote> falhas =
            validaZipLote(c.bytes, c.nomeZip, ContextoValidacao{c.cnpjCpf, {}});
        EXPECT_EQ(pares(falhas), pares(c.esperadas)) << descreveFalhas(falhas).toStdString();
    }

    // Two different records rectified in one batch, or one record registered and then its
    // amendment in another batch, are fine.
    EXPECT_TRUE(validaZipLote(fazZip({{QStringLiteral("RASRET1.xml"), retifica},
                                      {QStringLiteral("RASRET2.xml"),
                                       troca(retifica, {{"RAS000124/14", "RAS000125/14"}})}}),
                              zip)
                    .isEmpty());
}

} // namespace
