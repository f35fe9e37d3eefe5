#pragma once

#include "base/dados/uDM.h"
#include "tests/testsupport_banco/TesteBanco.h"

// March 2024, each client's month on one invoice (numbered, dated in the month):
//  1 ALFA (ANA, 50 per item): RAS A1 with three operations, RAS A2, an entry of 100 (expense
//    type paying 10, classifier CARLA)                                          -> 200 on NF 1
//  2 BETA (ANA, period 300): RAS B1 with two operations, RAS B2, a RP of B1, an entry of 40
//                                                                              -> 340 on NF 2
//  3 GAMA (BRUNO, 80 per item, 20 per payment): RVS V1 with two operations, a RF of V1
//                                                                              -> 100 on NF 3
// Month total 640. Registry dates on the 11th, invoices on the 20th.
class MesCobrado : public TesteBanco
{
protected:
    void preencheMes();
    // The invoices' values recomputed by CalcVrNF, summed, in cents.
    qint64 somaDasNotas();
};
