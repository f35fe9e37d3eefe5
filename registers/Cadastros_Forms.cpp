#include "registers/Cadastros_Forms.h"

#include "registers/importacao/uImportarTabelas.h"
#include "registers/operadores/uOperador_Gestor.h"
#include "registers/servicos/uServico.h"
#include "registers/tabelas/uEnquadramento.h"
#include "registers/tabelas/uMoeda.h"
#include "registers/tabelas/uNBS.h"
#include "registers/tabelas/uPais.h"
#include "registers/textos/uTexto.h"

QList<FormCadastroMenu> formsCadastros()
{
    return {
        {QStringLiteral("TfrmPais"),
         [] {
             return new TfrmPais;
         }},
        {QStringLiteral("TfrmMoeda"),
         [] {
             return new TfrmMoeda;
         }},
        {QStringLiteral("TfrmNBS"),
         [] {
             return new TfrmNBS;
         }},
        {QStringLiteral("TfrmEnquadramento"),
         [] {
             return new TfrmEnquadramento;
         }},
        {QStringLiteral("TfrmOperador_Gestor"),
         [] {
             return new TfrmOperador_Gestor;
         }},
        {QStringLiteral("TfrmTexto"),
         [] {
             return new TfrmTexto;
         }},
        {QStringLiteral("TfrmServico"),
         [] {
             return new TfrmServico;
         }},
        {QStringLiteral("TfrmImportarTabelas"),
         [] {
             return new TfrmImportarTabelas;
         }},
    };
}
