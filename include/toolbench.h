/* Toolbench122.so: the utilities library's flat exports (settings, project tables, reports,
 * dictionaries, companies, users, the command queue to the CAD, the debug log).
 * Texts come in as zero-terminated UTF-16 unless an export says otherwise; integer results
 * are the codes stated with each export. */
#ifndef QN_TOOLBENCH_H
#define QN_TOOLBENCH_H

#include <stddef.h>
#include <stdint.h>

#include "qn_export.h"
#include "qn_pdf_publish.h"
#include "qn_attr.h"
#include "qn_ubic_info.h"
#include "tablekit.h"

#ifdef __cplusplus
typedef char16_t tb_char16;
#else
#include <uchar.h>
typedef char16_t tb_char16;
#endif

/* --- Debug log ----------------------------------------------------------------------------
 * One plain-text file (UTF-8) that every module appends to: the registry value QnDebugFile
 * under Software\Norvane\R12.2\All Products, by default Debug/QnDebug.txt in the common
 * folder. */

/* The debug switch QnDebug under the same key (0 off; written as 0 when missing). */
QN_EXPORT int32_t DebugEnabled(void);
/* Appends one line with `text` (zero-terminated UTF-16) to the debug log, whether the switch
 * is on or off: "<date> <hh:mm:ss> (<ms since this module's previous line>) - <text>". */
QN_EXPORT void DebugMsg(const tb_char16* text);

/* ---- Command queue to the CAD ----------------------------------------------------------
 * The host creates the queue with its CAD window and a callback, the libraries queue command
 * lines, QnAcadCmdSchedulerStart writes drag01.ini ([General] Action=CommandScheduler) and
 * sends "_DRAGCMD" to the CAD, and the CAD's handler pulls the commands one at a time with
 * QnAcadCmdGetNextScheduled until it answers 0. One queue per process; without one the
 * exports do nothing and answer 0.
 *
 * Limits: a command line holds at most TB_CAD_COMMAND_MAX_CHARS UTF-16 characters (a longer
 * one is refused, never cut), so the buffer given to QnAcadCmdGetNextScheduled must hold
 * TB_CAD_COMMAND_BUFFER_CHARS characters. A line sent to a CAD window, cancel prefix
 * (ESC ESC) and carriage return included, holds at most TB_CAD_COMMAND_MAX_CHARS characters:
 * the WM_COPYDATA message carries at most 512 bytes with its terminator. */
#define TB_CAD_COMMAND_MAX_CHARS 255
#define TB_CAD_COMMAND_BUFFER_CHARS 256

/* Called with each command as it is handed out; its answer goes to Exec. */
typedef int32_t (*TbAcadCmdCallback)(const tb_char16* command);

/* Creates the queue on the first call, empties it, keeps window and callback (may be NULL);
 * the queue object (opaque). */
QN_EXPORT void* QnAcadCmdSchedulerInit(uintptr_t cadWindow, TbAcadCmdCallback callback);
/* Appends a copy of the command: 1; 0 without queue or for a command that is too long. */
QN_EXPORT int32_t QnAcadCmdSchedule(const tb_char16* command);
QN_EXPORT void QnAcadCmdSchedulerStart(void);
/* The first queued command into `command` (TB_CAD_COMMAND_BUFFER_CHARS characters) and the
 * callback's answer into *exec: 1; 0 with both untouched when the queue is empty or missing. */
QN_EXPORT int32_t QnAcadCmdGetNextScheduled(tb_char16* command, int32_t* exec);

/* Module information: the current version text of a project file kind copied into
 * `buffer` (TB_TEXT_BUFFER_CHARS characters): kind 1 "024" (.sch), 2 "016" (.cpj), 3 "014"
 * (.clm), 4 "006" (.ltb), 5 "009" (.cns), result 1; any other kind (or a NULL buffer) copies
 * "" and answers 0. Called by the drawing engine, it also tells this library that the engine
 * is its caller: from then on it runs its CAD commands through DwgCommandExecute and this
 * export derives no paths; from any other module it runs the library's set-up and the
 * scheduled update check (once per process). */
QN_EXPORT int32_t QnGetInfo(int32_t kind, tb_char16* buffer);

/* ---- Start-up and network paths ----------------------------------------------------------
 * The library derives its table of folders (common archive folder, database folder or
 * server, library and profiles folders, settings files) from the installation root, the
 * registry and the data folder's Version.inf at its first export that needs it. */

/* Derives the folders again, checking the connection of a database server (a server that
 * does not answer asks to retry, else opens the network-paths dialog and starts over). */
QN_EXPORT void TestInitDir(void);
/* The network-paths dialog ("Percorsi di rete": common folder, database folder or server, the
 * database servers and their connection test), modal; 1 when confirmed with OK, which stores
 * the paths and either tells every module of the process to take them (ChangePaths under
 * Software\Norvane\R12.2\All Products) or asks for a restart. QnPercorsiDiRete has no owner;
 * QnPercorsiDiReteHwnd is owned by the window and leaves out the restart message when Flag is
 * not 0 (the start-up passes 1 when the common folder cannot be reached or the server does
 * not answer); QnPercorsiMaterialiHwnd shows the page of the folders of documents and
 * pictures attached to materials instead. */
QN_EXPORT int32_t QnPercorsiDiRete(void);
QN_EXPORT int32_t QnPercorsiDiReteHwnd(uintptr_t OwnerWindow, int32_t Flag);
QN_EXPORT int32_t QnPercorsiMaterialiHwnd(uintptr_t OwnerWindow);

/* The module's progress form. Mode 0 shows it with Caption (empty: the product title),
 * Message (empty: "Attendere...") and Max steps, without a cancel button; Mode 1 advances
 * it one step (nothing when it is not shown); Mode 2 closes and frees it; other modes do
 * nothing. */
QN_EXPORT void QnProgBar(int32_t Mode, const tb_char16* Caption, const tb_char16* Message, int32_t Max);

/* ---- Tables by name -------------------------------------------------------------------
 * Opens a table registered in this library by its logical name (for example "DB030.DBF", any
 * case): its data and index files in the folders of this library's path table, its field and
 * tag definitions, the caller's open flags (tablekit.h). The handle is Tablekit's; the caller
 * uses it through Tablekit's exports and closes it with d4close.
 * 0 with *table set on success; -1 when the table did not open (also while the path table is
 * still empty: nothing is opened relative to the working folder).
 * A name the registry does not know is one of a project set's tables ("PROJECT.CPJ",
 * "PROJECT.TBL", "PROJECT.DST" ..., compared exactly), opened beside the project file
 * `projectArgument` (created when missing, converted when older): 0 when it opened, 70 when
 * it did not or the name is not one of them. */
QN_EXPORT int32_t QnDbOpen(const tb_char16* tableName, DBDATA* table, const tb_char16* projectArgument,
                           int32_t flags);

/* ---- Conversion of SQLite project files ------------------------------------------------
 * Brings a project file that is an SQLite database (".upex" and kin) to the current version
 * of its kind, with the conversions this library registered when it loaded, owned by
 * `ownerWindow` for the call. `extension` (with its dot; NULL or empty: the file's own) names
 * the kind; a non-zero `silentMode` converts without any question. 1 when the file is
 * current now, with the version it had in *majorVersion and *minorVersion (-1, -1 for a file
 * that had none and was only stamped); 0, the outputs untouched, when nothing is registered,
 * the user refused, the file is no readable SQLite database or the conversion failed (the
 * file is then as it was). */
QN_EXPORT int32_t QnDbConversion(uintptr_t ownerWindow, const tb_char16* fileName, const tb_char16* extension,
                                 int32_t silentMode, int32_t* majorVersion, int32_t* minorVersion);

/* ---- Articles of a project ------------------------------------------------------------
 * The dialog of the article codes the connector's entities use (Linkbase122.so's handle),
 * owned by the window: filters by maker, series, group and text, the last codes chosen. On
 * OK the chosen code is copied into `code`, which must hold TB_ARTICLE_CODE_CHARS characters
 * and the zero (a longer code is cut), and the result is 1; 0 when cancelled. */
#define TB_ARTICLE_CODE_CHARS 32
QN_EXPORT int32_t SelectCodeFromSchema(uintptr_t ownerWindow, void* connector, tb_char16* code);

/* ---- Correlated databases and work sets ------------------------------------------------
 * Paths handed back are written into caller buffers of TB_PATH_BUFFER_CHARS characters
 * (terminator included); a longer path is cut. */
#define TB_PATH_BUFFER_CHARS 261

/* Copies the archive records that the project file uses into "LocalDatabases_2026" beside it
 * (for a project profile ".upe"/".upex" without fileOnly: for every file of its project),
 * optionally packing the project into a zip archive chosen in the dialog. selection1 is a
 * connector (Linkbase122's DbcCreate) or NULL, selection2 a chain of terminal attribute nodes
 * (TAttr, qn_attr.h) or NULL. noDialog: no dialog and no archive. "Tmp.exc" beside the
 * project file is deleted in every case. 1 when at least one file was extracted, else 0; 0
 * without writing anything anywhere when projectFileName is NULL, empty or names no file. */
QN_EXPORT int32_t QnExportCorrelatedDb(uintptr_t ownerWindow, const tb_char16* projectFileName, void* selection1,
                                       void* selection2, int32_t fileOnly, int32_t noDialog);

/* op 1: saves the work set of the schema package in workSetFile into the archive named in
 * archiveFile (empty: the one its ".workset" file names, or one chosen in a dialog; flag 1 no
 * closing message, 2 always ask, 4 never ask for a package without ".workset"); the archive's
 * name comes back in archiveFile. op 2: restores the archive in archiveFile into a folder the
 * user chooses; the new package's path comes back in workSetFile. 1 on success, else 0. */
QN_EXPORT int32_t WorkSetOperation(uintptr_t ownerWindow, int32_t op, tb_char16* workSetFile, tb_char16* archiveFile,
                                   int32_t flag);

/* ==== The rest of the export table ======================================================
 * Window handles are the caller's window, made the owner of the dialogs the export shows.
 * Boolean results are 1 and 0. Output texts go into caller buffers of TB_TEXT_BUFFER_CHARS
 * characters for texts and codes, TB_PATH_BUFFER_CHARS for files and folders, each with the
 * zero; a longer result is cut, nothing is written past the buffer. No export shows a window
 * in a host without a display: it answers its failure value instead. */
#define TB_TEXT_BUFFER_CHARS 256

/* The library's lazy set-up is done by the exports themselves; CloseDll frees what they
 * keep for their windows (dictionary windows, the report-title translator, package locks),
 * and may be called any number of times; later exports build those again. */
QN_EXPORT void CloseDll(void);
/* Adds one to the usage counter `name` of the current user (nothing for NULL or ""). */
QN_EXPORT void QnCadCounterInc(const tb_char16* name);

/* ---- Report titles and dictionaries ------------------------------------------------- */
/* The Windows language id (LANGID) of the suite's language with `code` ("en", "de", any
 * case; unknown: the language "al"). The ids come from a fixed table of this library, not
 * from the language table; 0 for "al" itself and for a language without an id. */
QN_EXPORT int32_t QnGetReportLangId(const tb_char16* code);
/* Translates the report title or text in `text` (a buffer of TB_TEXT_BUFFER_CHARS) into
 * `language` (1..7 and further; 0: unchanged) in place; `detail` 1 for detail texts. A
 * text met for the first time is added to the report-title tables untranslated. */
QN_EXPORT void QnTranslate(tb_char16* text, int32_t language, int32_t detail);
/* The online translator over a chain: the first node's Prompt the source language, its
 * value the target; each further node one phrase in Prompt, which receives the
 * translation as its value. 1 on success. */
QN_EXPORT int32_t QnTranslator(uintptr_t ownerWindow, TAttr* phrases);
/* The language-pair dialog over `languages` ("¦"-separated); 1 with the chosen indexes. */
QN_EXPORT int32_t QnSelectTranslation(uintptr_t ownerWindow, const tb_char16* languages, int32_t* fromIndex,
                                      int32_t* toIndex);
/* The report-title translation window, modal, filtering on the "¦"-separated details. */
QN_EXPORT void QnFilterDetails(uintptr_t ownerWindow, const tb_char16* details);
/* The report-title translation window ("Preferenza lingua"), modal. */
QN_EXPORT void QnTranslateSetup(uintptr_t ownerWindow);
/* The untranslated-entries window for a dictionary file; its window handle (0: none). */
QN_EXPORT uintptr_t QnOpenDizionario(uintptr_t ownerWindow, const tb_char16* fileName, const tb_char16* languageCode,
                                     int32_t fromCad);
/* Save-as of the untranslated-entries window: 1 when it exists and saved. */
QN_EXPORT int32_t QnSaveAsDizionario(uintptr_t ownerWindow, const tb_char16* fileName);
/* The modeless dictionary archive window; its window handle (0: none). */
QN_EXPORT uintptr_t QnArchiviDizionari(uintptr_t ownerWindow, int32_t dictionaryIndex, int32_t fromCad);
/* The dictionary archive as a modal entry picker starting from `searchText`; the language
 * code (preset by the caller) and the chosen entry's key come back in buffers of
 * TB_DICTIONARY_BUFFER_CHARS. 1 after OK (the buffers and the index written), 2 cancelled,
 * 0 not shown. */
#define TB_DICTIONARY_BUFFER_CHARS 260
QN_EXPORT int32_t QnArchiviDizionariModal(uintptr_t ownerWindow, const tb_char16* searchText, int32_t* dictionaryIndex,
                                          tb_char16* languageCode, tb_char16* classId);
/* Extended (wildcard) translation items; `text` (a buffer of TB_TEXT_BUFFER_CHARS, NULL:
 * read as "", never written) is cut to 255 characters and written back on success only. */
QN_EXPORT int32_t QnTradExUtils(int32_t operation, int32_t languageId, tb_char16* text, const tb_char16* fileName);

/* ---- Page setup and printing ----------------------------------------------------------- */
/* The page-setup dialog ("Imposta pagina"): 1 after OK, 2 cancelled (0: not shown). */
QN_EXPORT int32_t QnPageSetup(uintptr_t ownerWindow, int32_t param, const tb_char16* projectFileName,
                              const tb_char16* regSettings);
/* Writes *flag as TitleHeader of the default page setup and hands back the previous value
 * (default 1) in the same byte; 0. */
QN_EXPORT int32_t QnSelectFrontespizio(uintptr_t ownerWindow, uint8_t* flag);
/* PDF printing: 0 set the hook up, 1 output file `text`, 2 ask for the output file (a
 * buffer of TB_PATH_BUFFER_CHARS), 3 and 4 the notification procedure and its data passed
 * as `text`; other codes 0. */
QN_EXPORT int32_t PdfUtils(uintptr_t window, int32_t code, tb_char16* text);
/* The print-sheets dialog ("Stampa fogli") over the host's sheet chains; `reserved` unused. */
QN_EXPORT int32_t QnPrinterDialog(uintptr_t ownerWindow, const tb_char16* fileSchema, void* reserved,
                                  TAttr* listaFogli, TAttr* listaFogliSelezionati);
/* The printer-settings run ("Salva in PDF") over the host's 3,200-byte settings record;
 * silent and onlySetup are 1-byte Booleans. Packed, little-endian; texts are zero-terminated
 * UTF-16, lists are the host's TAttr chains. */
#pragma pack(push, 1)
typedef struct TQnPrinterSettings {
  int32_t PrintLineweights;
  int32_t PlotType; /* 0 extents, 1 multi-sheet view */
  int32_t WithSelection;
  tb_char16 Media[256];
  tb_char16 PlotStyle[256];
  tb_char16 FileName[260];
  tb_char16 LangSuffix[256];
  TAttr* ListaFogli; /* Index 1: print the sheet */
  TAttr* ListaFogliSelezionati;
  TAttr* MediaList;
  TAttr* PlotStylesList;
  TUbicInfo UbicInfo;
  tb_char16 GroupField[256];
  int32_t UnFilePerFiltro; /* 1: one PDF per chosen location, function or group */
} TQnPrinterSettings;
#pragma pack(pop)
typedef TQnPrinterSettings* PQnPrinterSettings;
QN_ATTR_STATIC_ASSERT(sizeof(TQnPrinterSettings) == 3200, "TQnPrinterSettings is 3,200 bytes");
QN_ATTR_STATIC_ASSERT(offsetof(TQnPrinterSettings, PlotType) == 4, "TQnPrinterSettings.PlotType at 4");
QN_ATTR_STATIC_ASSERT(offsetof(TQnPrinterSettings, WithSelection) == 8, "TQnPrinterSettings.WithSelection at 8");
QN_ATTR_STATIC_ASSERT(offsetof(TQnPrinterSettings, Media) == 12, "TQnPrinterSettings.Media at 12");
QN_ATTR_STATIC_ASSERT(offsetof(TQnPrinterSettings, PlotStyle) == 524, "TQnPrinterSettings.PlotStyle at 524");
QN_ATTR_STATIC_ASSERT(offsetof(TQnPrinterSettings, FileName) == 1036, "TQnPrinterSettings.FileName at 1036");
QN_ATTR_STATIC_ASSERT(offsetof(TQnPrinterSettings, LangSuffix) == 1556, "TQnPrinterSettings.LangSuffix at 1556");
QN_ATTR_STATIC_ASSERT(offsetof(TQnPrinterSettings, ListaFogli) == 2068, "TQnPrinterSettings.ListaFogli at 2068");
QN_ATTR_STATIC_ASSERT(offsetof(TQnPrinterSettings, ListaFogliSelezionati) == 2076,
                      "TQnPrinterSettings.ListaFogliSelezionati at 2076");
QN_ATTR_STATIC_ASSERT(offsetof(TQnPrinterSettings, MediaList) == 2084, "TQnPrinterSettings.MediaList at 2084");
QN_ATTR_STATIC_ASSERT(offsetof(TQnPrinterSettings, PlotStylesList) == 2092,
                      "TQnPrinterSettings.PlotStylesList at 2092");
QN_ATTR_STATIC_ASSERT(offsetof(TQnPrinterSettings, UbicInfo) == 2100, "TQnPrinterSettings.UbicInfo at 2100");
QN_ATTR_STATIC_ASSERT(offsetof(TQnPrinterSettings, GroupField) == 2684, "TQnPrinterSettings.GroupField at 2684");
QN_ATTR_STATIC_ASSERT(offsetof(TQnPrinterSettings, UnFilePerFiltro) == 3196,
                      "TQnPrinterSettings.UnFilePerFiltro at 3196");
QN_EXPORT int32_t QnPrinterSettings(uintptr_t ownerWindow, TQnPrinterSettings* settings, uint8_t silent,
                                    uint8_t onlySetup);
QN_EXPORT int32_t QnPrinterPrint(TQnPrinterSettings* destination);
QN_EXPORT int32_t QnPrinterClose(void);
/* The 3D PDF publishing parameters (a 32-byte record) and the 3D PDF file name (a buffer
 * of 260 characters). */
QN_EXPORT int32_t QnPdfPublishParams(uintptr_t parentWindow, TQnPdfPublish_Params* params, int32_t showDialog);
QN_EXPORT int32_t QnPdfPublish(uintptr_t parentWindow, tb_char16* fileName);
/* The document list of the attributes' documents: the dialog's modal result, 0 when none. */
QN_EXPORT int32_t QnStampaElencoDocumenti(uintptr_t ownerWindow, TAttr* attributes, const tb_char16* schemaFileName,
                                          int32_t languageId);

/* ---- Companies, users, jobs ------------------------------------------------------------- */
/* The company-data dialog for a project (or the general one for NULL): 1 after OK. */
QN_EXPORT int32_t QnDatiDitta(uintptr_t ownerWindow, const tb_char16* projectFileName);
/* The companies window, modal, on record *recNo (updated) of the archive kind: 1 after OK. */
QN_EXPORT int32_t GestioneDitte(uintptr_t ownerWindow, int32_t* recNo, int32_t tipoArchivio);
/* A new modeless companies window; its window handle (0: none). */
QN_EXPORT uintptr_t ShowGestioneDitte(uintptr_t ownerWindow, int32_t tipoArchivio);
/* The login dialog: 1 after a login, 2 cancelled (0: not shown). */
QN_EXPORT int32_t QnPassDialog(uintptr_t ownerWindow);
/* 1 when the logged-in user holds one of the rights bits. */
QN_EXPORT int32_t QnCheckAccess(int32_t rights, int32_t showMessage, uintptr_t ownerWindow);
/* The check-in dialog over the caller's check-in file: 1 after OK. */
QN_EXPORT int32_t QnCheckinDlg(uintptr_t ownerWindow, const tb_char16* iniFile);
/* The QR code generator for a company record (RDatiDitta, or NULL) or a project's firm;
 * the saved picture's path into `fileName` (TB_PATH_BUFFER_CHARS): 1. QnManageQR encodes
 * `text` into a BMP image block (*buffer, *size), or frees a block given in *buffer. */
QN_EXPORT int32_t QnQRGenerator(uintptr_t ownerWindow, const void* company, tb_char16* fileName);
QN_EXPORT int32_t QnQRGeneratorCAD(uintptr_t ownerWindow, const tb_char16* dataFile, tb_char16* fileName);
QN_EXPORT int32_t QnManageQR(const tb_char16* text, void** buffer, int32_t* size);
/* The drawing-settings dialog ("Setup ambiente") over a chain: 1 OK, 2 cancelled, 4 measure. */
QN_EXPORT int32_t QnSetAmbDialog(uintptr_t ownerWindow, TAttr* data);

/* ---- Help, tips, product information, remote support ------------------------------------ */
/* Opens Help/Tesrin.chm of the installation with the help viewer: the program of setting
 * HelpViewer under Software\Norvane\R12.2\Toolbench, by default the desktop's opener; the
 * file is handed over as one argument, never through a shell. */
QN_EXPORT void QnTesrinHelp(void);
QN_EXPORT void QnInfoProd(void);
QN_EXPORT void QnTesrinTipOfDay(void);
QN_EXPORT void QnTesrinSuggerimenti(void);
QN_EXPORT void QnPralixTipOfDay(void);
QN_EXPORT void QnPralixSuggerimenti(void);
QN_EXPORT void QnStartTeamViewer(uintptr_t ownerWindow);

/* ---- Registry keys and settings files --------------------------------------------------- */
/* Deletes a key with its subkeys under HKEY_CURRENT_USER, only below Software\Norvane\R12.2
 * or one of the CAD menu keys of DeleteKeyMenuVoltrane and DeleteKeyMenuBrevix; any other
 * key is left alone. 0 whatever happened. */
QN_EXPORT int32_t QnDeleteKey(const tb_char16* key);
/* Delete the CAD profiles' menu keys of the two products; 0. */
QN_EXPORT int32_t DeleteKeyMenuVoltrane(void);
QN_EXPORT int32_t DeleteKeyMenuBrevix(void);
/* Writes the standard main settings ini from the library's own copy; this library carries
 * none, so 0. */
QN_EXPORT int32_t CreaDalvoroStandard(void);

/* In-memory ini over a text or a memo field. s1 is a text, or for ops 1 and 6 the table
 * handle (DBDATA) the memo belongs to:
 *   0 create from the ini text s1 -> handle; 1 create from memo field s2 of table s1's
 *   current record (UTF-8) -> handle; 2 free; 3 value of key s2 in section s1 ("" when
 *   missing) -> text; 4 erase section s1; 5 write s3 to key s2 of section s1 (an empty s3
 *   is not written); 6 write the text back into memo field s2 of table s1's current record.
 * Ops 2 to 6 with a NULL handle (or one not given out here, or freed), and unknown ops, do
 * nothing and answer NULL. The text of
 * op 3 belongs to the handle and stays valid until the next call on it. */
QN_EXPORT void* QnMemIni(int32_t op, void* ini, const void* s1, const tb_char16* s2, const tb_char16* s3);
/* In-memory copy of an ini file, kept in its own encoding (UTF-16 with BOM or 8-bit):
 *   1 open file s1 -> handle; 2 save when modified, then free; 3 value of key s2 in section
 *   s1 with default s3 -> text; 4 erase section s1; 5 write s3 to key s2 of section s1.
 * Same rules for NULL handles, unknown ops and the text of op 3 as QnMemIni. */
QN_EXPORT void* QnFileIni(int32_t op, void* ini, const tb_char16* s1, const tb_char16* s2, const tb_char16* s3);

/* ---- Articles, folders, pictures, cloud, packages ------------------------------------- */
/* Normalises a manufacturer article code in place (a buffer of TB_TEXT_BUFFER_CHARS). */
QN_EXPORT void QnCheckCOD_COS(tb_char16* code);
/* The article card: show 1 creates it when needed (modeless, kept) and shows the article
 * of the attribute chain; show 0 frees it. 1. */
QN_EXPORT int32_t QnChi6(uintptr_t ownerWindow, TAttr* attributes, int32_t show);
/* The folder dialog starting at `folder` (TB_PATH_BUFFER_CHARS): 1 with the chosen folder. */
QN_EXPORT int32_t QnSelectDirectory(uintptr_t ownerWindow, const tb_char16* title, tb_char16* folder);
/* A picture chosen in a dialog ("Selezionare un'immagine") put on the clipboard: 1. */
QN_EXPORT int32_t QnSelectImageFile(uintptr_t ownerWindow, void* reserved, const tb_char16* initialDir);
/* Project package (.schx) operations on the schema path without extension. */
QN_EXPORT int32_t QnSchxUtils(uintptr_t ownerWindow, int32_t operation, const tb_char16* schemaBase);
/* The cloud files dialog ("ZE Deder") in `mode`, for `fileName` (a buffer of
 * TB_CLOUD_FILE_BUFFER_CHARS: at most 260 characters come back, the zero included),
 * with the file types of `masks` ("name|mask|name|mask|", a pair without mask skipped).
 * *flag: 1 when the dialog's sending succeeded. `beforeUpload` (or NULL) sees the local file
 * of an upload in a buffer of TB_PATH_BUFFER_CHARS, may rewrite it, and cancels with 0. The
 * dialog's modal result (1 OK, 2 cancelled); 2 when the login failed; 0 when no window
 * can be shown. */
#define TB_CLOUD_FILE_BUFFER_CHARS 260
typedef int32_t (*TbCloudBeforeUpload)(tb_char16* fileName);
QN_EXPORT int32_t ZeDederStorage(uintptr_t ownerWindow, int32_t mode, tb_char16* fileName, const tb_char16* masks,
                                 int32_t* flag, TbCloudBeforeUpload beforeUpload);

#endif
