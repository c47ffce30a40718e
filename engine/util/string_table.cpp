// The built-in string table of the engine (Italian).
#include "engine/util/string_table.h"

#include "common/messages/resource_text.h"

#include <QHash>
#include <QRegularExpression>

namespace engine {
namespace {

const QHash<int, QString>& Table() {
  static const QHash<int, QString> table = {
      {105, QStringLiteral("\nSelezionare riferimento di blocco:")},
      {106, QStringLiteral("Il blocco non possiede attributi modificabili.")},
      {107, QStringLiteral("Nessun oggetto trovato.")},
      {227, QStringLiteral("Blocco %s non trovato in libreria.")},
      {239, QStringLiteral("\nPremere il tasto Invio per continuare...")},
      {267, QStringLiteral("<vari>")},
      {278, QStringLiteral("Italiano")},
      {279, QStringLiteral("Inglese")},
      {280, QStringLiteral("Francese")},
      {281, QStringLiteral("Tedesco")},
      {282, QStringLiteral("Spagnolo")},
      {283, QStringLiteral("Altro")},
      {304, QStringLiteral("Non vi sono attributi modificabili comuni nel gruppo di selezione.")},
      {307, QStringLiteral("Impossibile trovare il modulo %s nei percorsi predefiniti di sistema.")},
      {314, QStringLiteral("Sì")},
      {353, QStringLiteral("\nDal punto: ")},
      {386, QStringLiteral("Funzione")},
      {394, QStringLiteral("Ubicazione")},
      {400, QStringLiteral("Foglio")},
      {497, QStringLiteral("Formazione")},
      {511, QStringLiteral("\nSelezionare il punto successivo:")},
      {572, QStringLiteral("Note")},
      {659, QStringLiteral("Sigla")},
      {693, QStringLiteral("Punto di ingresso alla funzione \"%s\" non trovato.")},
      {709, QStringLiteral("\nSelezionare il punto base:")},
      {764, QStringLiteral("Riferimento")},
      {795, QStringLiteral("Impossibile salvare il file, potrebbe essere bloccato da un altro operatore.")},
      {869, QStringLiteral("Macro blocco non rilevato nello schema")},
      {871, QStringLiteral("Errore di creazione foglio")},
      {877, QStringLiteral("La macro %s non prevede l'inserimento di un macro blocco")},
      {891, QStringLiteral("Impianto")},
      {894, QStringLiteral("Macro blocco già presente nel disegno")},
      {895, QStringLiteral("Rappresentazione modificata da %s a %s")},
      {899, QStringLiteral("Codice lavorazione")},
      {900, QStringLiteral("Comando")},
      {901, QStringLiteral("Sigla morsettiera")},
      {926, QStringLiteral("Tipo morsetto")},
      {927, QStringLiteral("Riferimento incrociato")},
      {952, QStringLiteral("Controllo revisione: macroblocco %s non duzidurabile.")},
      {955, QStringLiteral("Quantità")},
      {966, QStringLiteral("\nImpossibile rinominare il foglio %s in %s")},
      {975, QStringLiteral("\nStampa in corso. Attendere...")},
      {979, QStringLiteral("Duzidurare la tabella presente nel foglio?")},
      {980, QStringLiteral("Nessun foglio selezionato per la stampa.")},
      {981, QStringLiteral("Esportazione PDF fallita.")},
      {982, QStringLiteral("File salvato.")},
      {983, QStringLiteral("Errore di salvataggio file.")},
      {1015, QStringLiteral("Selezione oggetto")},
      {1016, QStringLiteral("Selezione oggetti")},
      {1017, QStringLiteral("Non è possibile salvare il file. Verificare se il file è occupato da un'altra applicazione.")},
      {1018, QStringLiteral("Cartiglio")},
      {1019, QStringLiteral("Squadratura")},
      {1020, QStringLiteral("Titolo")},
      {1021, QStringLiteral("Portacavi")},
      {1022, QStringLiteral("Guida")},
      {1023, QStringLiteral("Elemento")},
      {1024, QStringLiteral("Vista")},
      {1025, QStringLiteral("Vista piana")},
      {1032, QStringLiteral("Fattore di utilizzo (Ku)")},
      {1049, QStringLiteral("Desc. etichetta utente %d")},
      {1056, QStringLiteral("Base")},
      {1057, QStringLiteral("Area")},
      {1068, QStringLiteral("Sigla foglio")},
      {1125, QStringLiteral("Disegno protetto da password.")},
      {1155, QStringLiteral("\nSelezionare il primo punto della corda di terra:")},
      {1156, QStringLiteral("\nSpecificare il primo punto: ")},
      {1157, QStringLiteral("\nSpecificare il secondo punto: ")},
      {1158, QStringLiteral("\"\nSeleziona punto base:\"")},
      {1169, QStringLiteral("Punto di inserimento:")},
      {1170, QStringLiteral("<al punto>/Singolo:")},
      {675, QStringLiteral("\nImpossibile importare il file %s. File corrotto o non presente.")},
      {960, QStringLiteral("Impossibile accedere al file \"%s\".")},
      {253, QStringLiteral("Fornitura")},
      {308, QStringLiteral("Trasformatore")},
      {456, QStringLiteral("Protezione di tipo INTERRUTTORE DI MANOVRA-SEZIONATORE")},
      {457, QStringLiteral("Protezione di tipo INTERRUTTORE DI MANOVRA CON FUSIBILE INCORPORATO")},
      {458, QStringLiteral("Protezione di tipo SEZIONATORE CON FUSIBILE INCORPORATO")},
      {459, QStringLiteral("Protezione di tipo INT. DI MANOVRA-SEZIONATORE, CON FUSIBILE INCORPORATO")},
      {460, QStringLiteral("Protezione di tipo SALVAMOTORE")},
      {608, QStringLiteral("Protezione di tipo Magnetotermico-differenziale + Contattore")},
      {782, QStringLiteral("Protezione di tipo CONTATTORE.")},
      {783, QStringLiteral("Protezione di tipo INTERRUTTORE-SEZIONATORE.")},
      {784, QStringLiteral("Protezione di tipo MAGNETICO.")},
      {785, QStringLiteral("Protezione di tipo TERMICO.")},
      {786, QStringLiteral("Protezione di tipo FUSIBILE.")},
      {787, QStringLiteral("Protezione di tipo DIFFERENZIALE.")},
      {788, QStringLiteral("Protezione di tipo MAGNETOTERMICO.")},
      {789, QStringLiteral("Protezione di tipo MAGNETOTERMICO-DIFFEREZIALE.")},
      {790, QStringLiteral("Protezione di tipo TERMICO-DIFFERENZIALE.")},
      {791, QStringLiteral("Protezione di tipo MAGNETO-DIFFERENZIALE.")},
      {792, QStringLiteral("Protezione non assegnata")},
      {931, QStringLiteral("Commutatore rete gruppo")},
      {1038, QStringLiteral("Contattore")},
      {1039, QStringLiteral("Interruttore di manovra-sezionatore")},
      {1040, QStringLiteral("Termico")},
      {1074, QStringLiteral("Differenziale")},
      {1075, QStringLiteral("Termico-Differenziale")},
      {794, QStringLiteral("Fornitura")},
      {1139, QStringLiteral("Schema unifilare")},
      {1140, QStringLiteral("Schema generale")},
      {514, QStringLiteral("\nL'articolo di carpenteria %s non ha una sagoma definita")},
      {515, QStringLiteral("\nLa sagoma di carpenteria %s non è presente in libreria simboli")},
      {628, QStringLiteral("\nSelezionare i componenti della struttura di carpenteria:")},
      {630, QStringLiteral("\nSelezionare il punto d'inserimento della guida: ")},
      {631, QStringLiteral("\nSelezionare la lunghezza della guida: ")},
      {632, QStringLiteral("\nArticolo %s non trovato in archivio carpenteria")},
      {633, QStringLiteral("\nL'articolo di carpenteria %s ha una o più dimensioni non definite")},
      {973, QStringLiteral("\nArticolo con codice %s privo di sagoma.")},
      {245, QStringLiteral("Normale")},
      {246, QStringLiteral("Preferenziale")},
      {496, QStringLiteral("Cavo")},
      {732, QStringLiteral("Off")},
      {766, QStringLiteral("Gen.")},
      {767, QStringLiteral("Sel.")},
      {793, QStringLiteral("Condotto in sbarra")},
      {241, QStringLiteral("Descrizione")},
      {533, QStringLiteral("Codice")},
      {569, QStringLiteral("Tipo")},
      {978, QStringLiteral("\nSelezionare il punto d'inserimento della tabella:")},
      {976, QStringLiteral("Nr.")},
      {977, QStringLiteral("Codice articolo")},
      {481, QStringLiteral("Utenza")},
      {578, QStringLiteral("Denominazione 1")},
      {579, QStringLiteral("Denominazione 2")},
      {1159, QStringLiteral("Nome")},
      {1160, QStringLiteral("Quantità/Lunghezza")},
      {1161, QStringLiteral("Rete di terra")},
      {1166, QStringLiteral("\nSelezionare un oggetto della rete di terra:")},
      {1167, QStringLiteral("\nL'oggetto selezionato non appartiene alla rete di terra.")},
      {354, QStringLiteral("\nAl punto: ")},
      {355, QStringLiteral("\nSelezionare il punto d'inserimento della griglia:")},
      {356, QStringLiteral("\nSelezionare le dimensioni della cella:")},
      {974, QStringLiteral("\nFunzione non disponibile.")},
      {638, QStringLiteral("\nUbicazione da assegnare ai simboli: ")},
      {640, QStringLiteral("\nTrovati %d simboli da duzidurare")},
      {641, QStringLiteral("\nNessun simbolo da duzidurare")},
      {349, QStringLiteral("\nImpossibile caricare il blocco \"%s\" dall'archivio sagome.")},
      {350, QStringLiteral("\nImpossibile tracciare il blocco \"%s\".")},
      {351, QStringLiteral("\nSelezionare il primo punto dell'asse:")},
      {352, QStringLiteral("\nSelezionare il secondo punto dell'asse:")},
      {357, QStringLiteral("\nSelezionare punto d'inserimento e rotazione della sagoma:")},
      {413, QStringLiteral("\nDimensioni sagoma non correttamente definite per il componente %s. Impossibile tracciare %s")},
      {183, QStringLiteral("\nSelezionare l'ingombro della guida:")},
      {513, QStringLiteral("\nSelezionare la guida su cui inserire le sagome:")},
      {1131, QStringLiteral("Pannello di comando")},
      {1132, QStringLiteral("\nSelezionare il punto d'inserimento del pannello di comando:")},
  };
  return table;
}

constexpr int kTextChars = 255;  // a text buffer of 256 characters with its terminator

}  // namespace

QString BuiltInString(int id) { return Table().value(id); }

QStringList FormatPlaceholders(const QString& format) {
  static const QRegularExpression placeholder(QStringLiteral("%(%|[-+ #0]*[0-9*]*(?:\\.[0-9*]*)?(?:hh|h|ll|l|L|z|j|t|I64)?[a-zA-Z])"));
  QStringList out;
  for (auto it = placeholder.globalMatch(format); it.hasNext();) {
    const QString match = it.next().captured(0);
    if (match != QLatin1String("%%")) out << match;
  }
  return out;
}

QString LoadResString(int id) {
  const QString builtIn = BuiltInString(id);
  if (builtIn.isEmpty()) return builtIn;
  QString text = qn::ResourceText(builtIn);
  if (text != builtIn && FormatPlaceholders(text) != FormatPlaceholders(builtIn)) text = builtIn;
  return text.left(kTextChars);
}

}  // namespace engine
