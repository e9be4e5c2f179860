// The file managers of the shared data dictionary. For each table code the host library
// exports a per-thread variable named "$ACCESS:" and the code; each thread's instance holds a
// reference to that thread's FileManager of the table.
#pragma once

#include "gh71/classes.h"
#include "qx/runtime/module.h"
#include "qx/runtime/symbol.h"

namespace gh71 {

// A thread's instance of $ACCESS:<code>.
struct FileManagerReference {
  FileManager* manager;
};

// The 350 table codes, in the order the dictionary lists them: X(EXLS) X(DFR) ...
#define GH71_ACCESS_TABLES(X) \
  X(EXLS) X(DFR) X(ACC) X(ADMA) X(ETA) X(CPVA) X(CPVP) X(ACT) X(FCTI) X(MSPE) X(FCT) X(CUAD) \
  X(MSPA) X(CUAC) X(WAD) X(ART) X(CDH) X(PROT) X(CDJ) X(CCJ) X(CAI) X(BDG) X(ARTL) X(AXEB) \
  X(CESC) X(HVA) X(CCC) X(ITT) X(ACU) X(AGC) X(AGF) X(RED) X(NDCI) X(RIS) X(AHE) X(AJE) X(APE) \
  X(CNVR) X(AMA) X(APT) X(AUL) X(ASCP) X(ASE) X(ASO) X(AXE) X(CCH) X(CVR) X(CAD) X(CCS) X(CCO) \
  X(CCU) X(CDT) X(CEP) X(CES) X(CTZ) X(CIGH) X(CIGD) X(CIG) X(CMP) X(CNV) X(CNM) X(CPC) X(CPR) \
  X(CCOV) X(CPS) X(CSS) X(EPT) X(PCD) X(CPV) X(HAB) X(DCT) X(DEE) X(EDCT) X(CTZC) X(CUA) \
  X(CTZI) X(CUGH) X(DFRP) X(DES) X(CUG) X(CUEX) X(CUEF) X(DNH) X(DOE) X(DFRI) X(VEP) X(ECSC) \
  X(DTE) X(EBE) X(DGE) X(EHC) X(ESR) X(EMB) X(EMP) X(SOL) X(EMR) X(DTUP) X(ENF) X(ECG) X(CDG) \
  X(EBM) X(DGC) X(EQC) X(ENC) X(EDX) X(EXL) X(TET) X(EHCU) X(CURN) X(EMPH) X(EOHV) X(EHCV) \
  X(EMPM) X(EMPT) X(EPR) X(EMPB) X(RMU) X(EMPC) X(ESRC) X(EMMP) X(OFX) X(FEM) X(EMPU) X(EMX) \
  X(EMD) X(EMPV) X(EDG) X(EPRX) X(ARTP) X(HEVP) X(ARTX) X(HEVE) X(EPX) X(CHA) X(FPF) X(PMR) \
  X(CEVO) X(CEVP) X(EXC) X(CEVV) X(FCTA) X(FAIJ) X(EMPF) X(FAF) X(FACJ) X(HSL) X(CVRV) X(CPTV) \
  X(CUE) X(MCH) X(HEPA) X(MCP) X(HEPD) X(CUI) X(HEVM) X(TRC) X(SAC) X(CUZ) X(PLT) X(INC) X(PLX) \
  X(INE) X(HOE) X(SPEP) X(HMT) X(SPVX) X(HMP) X(HIN) X(HEVV) X(HEVX) X(HCD) X(GSAP) X(GSA) \
  X(LIB) X(HOEX) X(LQD) X(LQE) X(EHA) X(OID) X(INS) X(IND) X(ASOL) X(MSI) X(MVA) X(MTRA) X(MTB) \
  X(SPE) X(MAQX) X(MSP) X(CDTX) X(CDTP) X(NGP) X(MAQP) X(MAT) X(MAQA) X(MAQ) X(MAI) X(LIV) \
  X(JFP) X(NOM) X(NTU) X(NVN) X(NVP) X(OFI) X(MSPG) X(OSA) X(MVFP) X(PMTG) X(MAM) X(EMM) X(MLC) \
  X(NPS) X(NAC) X(EOH) X(OHAC) X(POHA) X(POHC) X(OHAV) X(OIDI) X(RDC) X(MVM) X(MVI) X(MVF) \
  X(PUC) X(CUR) X(PMQ) X(PPD) X(POL) X(PIN) X(OCPI) X(PDP) X(PCU) X(PCRR) X(PFEV) X(CURR) \
  X(OCPC) X(OCP) X(NRP) X(NOC) X(NDCH) X(NDC) X(PGD) X(HCU) X(SNV) X(NVS) X(PCR) X(HLB) X(PTU) \
  X(PRO) X(ORD) X(OHA) X(REE) X(AFD) X(GRF) X(TJE) X(PFE) X(PGC) X(PMAC) X(PMAP) X(PMAV) \
  X(PORP) X(PSLF) X(PSLC) X(PORE) X(PORA) X(PORC) X(PMOR) X(RSI) X(PMO) X(PGH) X(CSL) X(PSL) \
  X(ECS) X(PLM) X(SUC) X(SER) X(ESV) X(ESS) X(ESE) X(RFP) X(HEV) X(RFPC) X(EXLC) X(TNM) X(PUCR) \
  X(SSL) X(RFM) X(VAC) X(IDD) X(RMR) X(RQUI) X(SACX) X(RQUZ) X(RQU) X(SAI) X(RMRI) X(SCE) X(TCO) \
  X(SAIL) X(TCT) X(TCU) X(TCJ) X(CPT) X(HCC) X(HCM) X(PSLE) X(TMA) X(TIN) X(INER) X(INEX) \
  X(TRA) X(TPZ) X(TPE) X(TRR) X(TMB) X(SPL) X(SPV) X(DTS) X(DTX) X(DTR) X(TMBC) X(UTJ) X(USJ) \
  X(UOP) X(TRCP) X(UOM) X(TUJ) X(TTR) X(CIM) X(INA) X(AEP) X(CFT) X(STP) X(VACL) X(VACT) X(VCT) \
  X(CST) X(ACS) X(TPP) X(CBS) X(SPEV) X(EMV) X(VSV) X(VSVV) X(ATP) X(ACF) X(DLC) X(DLE) X(DRS) \
  X(EBB)

// Declares the exported per-thread variable of one table code, e.g. gh71_access_ACC for
// "$ACCESS:ACC".
#define GH71_DECLARE_ACCESS(code) \
  extern "C" qx::runtime::ThreadVariable gh71_access_##code QX_SYMBOL("$ACCESS:" #code);
GH71_ACCESS_TABLES(GH71_DECLARE_ACCESS)
#undef GH71_DECLARE_ACCESS

}  // namespace gh71
