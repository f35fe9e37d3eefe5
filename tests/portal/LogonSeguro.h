#pragma once

class AutoridadeTeste;

// The run of the HTTPS logon tests (main_seguro.cpp): the authority that the browser trusts, as
// a user's system would trust the real portal's, and that signs the fake logon host's and the
// users' certificates.
AutoridadeTeste &autoridadeDaExecucao();
