<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>EngineText</name>
    <message>
        <source>file is not a database</source>
        <translation>Die Datei ist keine Datenbank</translation>
    </message>
    <message>
        <source>database is locked</source>
        <translation>Die Datenbank ist gesperrt</translation>
    </message>
    <message>
        <source>database table is locked</source>
        <translation>Eine Tabelle der Datenbank ist gesperrt</translation>
    </message>
    <message>
        <source>attempt to write a readonly database</source>
        <translation>Versuch, in eine schreibgeschützte Datenbank zu schreiben</translation>
    </message>
    <message>
        <source>disk I/O error</source>
        <translation>Ein-/Ausgabefehler beim Zugriff auf den Datenträger</translation>
    </message>
    <message>
        <source>database disk image is malformed</source>
        <translation>Die Datenbankdatei ist beschädigt</translation>
    </message>
    <message>
        <source>database or disk is full</source>
        <translation>Die Datenbank oder der Datenträger ist voll</translation>
    </message>
    <message>
        <source>unable to open database file</source>
        <translation>Die Datenbankdatei kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>Nicht genügend Arbeitsspeicher</translation>
    </message>
    <message>
        <source>access permission denied</source>
        <translation>Zugriff verweigert</translation>
    </message>
    <message>
        <source>authorization denied</source>
        <translation>Keine Berechtigung</translation>
    </message>
    <message>
        <source>interrupted</source>
        <translation>Unterbrochen</translation>
    </message>
    <message>
        <source>query aborted</source>
        <translation>Abfrage abgebrochen</translation>
    </message>
    <message>
        <source>locking protocol</source>
        <translation>Fehler im Sperrprotokoll</translation>
    </message>
    <message>
        <source>constraint failed</source>
        <translation>Eine Bedingung der Datenbank ist verletzt</translation>
    </message>
    <message>
        <source>datatype mismatch</source>
        <translation>Der Datentyp passt nicht</translation>
    </message>
    <message>
        <source>string or blob too big</source>
        <translation>Der Text oder Binärwert ist zu groß</translation>
    </message>
    <message>
        <source>database schema has changed</source>
        <translation>Das Schema der Datenbank hat sich geändert</translation>
    </message>
    <message>
        <source>large file support is disabled</source>
        <translation>Die Unterstützung großer Dateien ist abgeschaltet</translation>
    </message>
    <message>
        <source>SQL logic error</source>
        <translation>SQL-Logikfehler</translation>
    </message>
    <message>
        <source>unknown error</source>
        <translation>Unbekannter Fehler</translation>
    </message>
    <message>
        <source>unsupported file format</source>
        <translation>Das Dateiformat wird nicht unterstützt</translation>
    </message>
    <message>
        <source>FOREIGN KEY constraint failed</source>
        <translation>Fremdschlüsselbedingung (FOREIGN KEY) verletzt</translation>
    </message>
    <message>
        <source>no such table: %1</source>
        <translation>Die Tabelle „%1“ gibt es nicht</translation>
    </message>
    <message>
        <source>no such column: %1</source>
        <translation>Die Spalte „%1“ gibt es nicht</translation>
    </message>
    <message>
        <source>no such function: %1</source>
        <translation>Die Funktion „%1“ gibt es nicht</translation>
    </message>
    <message>
        <source>table %1 has no column named %2</source>
        <translation>Die Tabelle „%1“ hat keine Spalte namens „%2“</translation>
    </message>
    <message>
        <source>UNIQUE constraint failed: %1</source>
        <translation>Eindeutigkeitsbedingung (UNIQUE) verletzt: %1</translation>
    </message>
    <message>
        <source>NOT NULL constraint failed: %1</source>
        <translation>Pflichtwertbedingung (NOT NULL) verletzt: %1</translation>
    </message>
    <message>
        <source>CHECK constraint failed: %1</source>
        <translation>Prüfbedingung (CHECK) verletzt: %1</translation>
    </message>
    <message>
        <source>near &quot;%1&quot;: syntax error</source>
        <translation>Syntaxfehler bei „%1“</translation>
    </message>
    <message>
        <source>malformed database schema (%1)</source>
        <translation>Das Schema der Datenbank ist beschädigt (%1)</translation>
    </message>
    <message>
        <source>malformed database schema (%1) - %2</source>
        <translation>Das Schema der Datenbank ist beschädigt (%1) – %2</translation>
    </message>
    <message>
        <source>too many columns on %1</source>
        <translation>Zu viele Spalten in „%1“</translation>
    </message>
    <message>
        <source>cannot commit transaction - SQL statements in progress</source>
        <translation>Die Transaktion kann nicht abgeschlossen werden, solange noch SQL-Anweisungen laufen</translation>
    </message>
    <message>
        <source>std::bad_alloc</source>
        <translation>Nicht genügend Arbeitsspeicher</translation>
    </message>
    <message>
        <source>No space left on device</source>
        <translation>Auf dem Datenträger ist kein Platz mehr frei</translation>
    </message>
    <message>
        <source>Disk quota exceeded</source>
        <translation>Das Speicherkontingent ist überschritten</translation>
    </message>
    <message>
        <source>File too large</source>
        <translation>Die Datei ist zu groß</translation>
    </message>
    <message>
        <source>Input/output error</source>
        <translation>Ein-/Ausgabefehler</translation>
    </message>
    <message>
        <source>Read-only file system</source>
        <translation>Das Dateisystem ist schreibgeschützt</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>Keine Berechtigung</translation>
    </message>
    <message>
        <source>Operation not permitted</source>
        <translation>Der Vorgang ist nicht erlaubt</translation>
    </message>
    <message>
        <source>Broken pipe</source>
        <translation>Die Gegenseite der Pipe ist geschlossen</translation>
    </message>
    <message>
        <source>No such device or address</source>
        <translation>Das Gerät oder die Adresse gibt es nicht</translation>
    </message>
    <message>
        <source>No such file or directory</source>
        <translation>Die Datei oder den Ordner gibt es nicht</translation>
    </message>
    <message>
        <source>Is a directory</source>
        <translation>Das ist ein Ordner</translation>
    </message>
    <message>
        <source>Cannot allocate memory</source>
        <translation>Nicht genügend Arbeitsspeicher</translation>
    </message>
    <message>
        <source>Bad file descriptor</source>
        <translation>Ungültiger Dateideskriptor</translation>
    </message>
    <message>
        <source>Interrupted system call</source>
        <translation>Unterbrochener Systemaufruf</translation>
    </message>
    <message>
        <source>Stale file handle</source>
        <translation>Veralteter Dateiverweis (stale file handle)</translation>
    </message>
    <message>
        <source>%1</source>
        <comment>untranslated engine text</comment>
        <extracomment>An error text of the database or the system that has no translation of its own; %1 is that text as it came.</extracomment>
        <translation>Meldung der Datenbank oder des Systems: %1</translation>
    </message>
</context>
<context>
    <name>ExportCommand</name>
    <message>
        <source>Data Export</source>
        <translation>Datenexport</translation>
    </message>
    <message>
        <source>No data to export.</source>
        <translation>Es gibt keine Daten zum Exportieren.</translation>
    </message>
    <message>
        <source>Export Database To...</source>
        <translation>Kartei exportieren nach …</translation>
    </message>
    <message>
        <source>Text file (*.txt);;Tab file (*.tab);;Any file (*)</source>
        <translation>Textdatei (*.txt);;Tab-Datei (*.tab);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Data export cancelled.</source>
        <translation>Der Datenexport wurde abgebrochen.</translation>
    </message>
    <message>
        <source>Database export is complete.</source>
        <translation>Der Export der Kartei ist abgeschlossen.</translation>
    </message>
    <message>
        <source>Unable to open file for export.</source>
        <translation>Die Datei kann für den Export nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Unable to export to %1, because it is the open card file.</source>
        <translation>Export nach „%1“ nicht möglich, denn das ist die geöffnete Kartei.</translation>
    </message>
    <message>
        <source>Unable to export to %1, because it belongs to the open card file.</source>
        <translation>Export nach „%1“ nicht möglich, denn die Datei gehört zur geöffneten Kartei.</translation>
    </message>
    <message>
        <source>Data export cancelled. Cards written: %1 of %2.</source>
        <translation>Der Datenexport wurde abgebrochen. Geschriebene Karten: %1 von %2.</translation>
    </message>
    <message>
        <source>Comma-separated (*.csv)</source>
        <translation>Kommagetrennt (*.csv)</translation>
    </message>
</context>
<context>
    <name>Failure</name>
    <message>
        <source>Floating point overflow</source>
        <translation>Gleitkommaüberlauf</translation>
    </message>
    <message>
        <source>Integer overflow</source>
        <translation>Ganzzahlüberlauf</translation>
    </message>
    <message>
        <source>The card&apos;s id is not an integer, so the card cannot be shown.</source>
        <translation>Die ID der Karte ist keine ganze Zahl, daher kann die Karte nicht angezeigt werden.</translation>
    </message>
    <message>
        <source>Several cards have the id %1, so none of them was saved.</source>
        <translation>Mehrere Karten haben die ID %1, daher wurde keine von ihnen gespeichert.</translation>
    </message>
    <message>
        <source>Several cards have the id %1, so none of them was deleted.</source>
        <translation>Mehrere Karten haben die ID %1, daher wurde keine von ihnen gelöscht.</translation>
    </message>
    <message>
        <source>The card with id %1 no longer exists, so it was not saved.</source>
        <translation>Die Karte mit der ID %1 gibt es nicht mehr, daher wurde sie nicht gespeichert.</translation>
    </message>
    <message>
        <source>The card file ignored the change to the card with id %1, so it was not saved.</source>
        <translation>Die Kartei hat die Änderung an der Karte mit der ID %1 nicht übernommen, daher wurde sie nicht gespeichert.</translation>
    </message>
    <message>
        <source>The field list names the column %1, which holds the card ids, so the card file cannot be opened.</source>
        <translation>Die Feldliste nennt die Spalte „%1“, die die IDs der Karten enthält, daher kann die Kartei nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>The field list names the column %1 twice, so the card file cannot be opened.</source>
        <translation>Die Feldliste nennt die Spalte „%1“ zweimal, daher kann die Kartei nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>The card file gives a new card no id, so no card was added.</source>
        <translation>Die Kartei gibt einer neuen Karte keine ID, daher wurde keine Karte hinzugefügt.</translation>
    </message>
    <message>
        <source>No field is named %1</source>
        <translation>Kein Feld heißt „%1“</translation>
    </message>
    <message>
        <source>no such column: %1</source>
        <translation>Die Spalte „%1“ gibt es nicht</translation>
    </message>
    <message>
        <source>The new card could not be found.</source>
        <translation>Die neue Karte wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>The new card with id %1 could not be shown.</source>
        <translation>Die neue Karte mit der ID %1 konnte nicht angezeigt werden.</translation>
    </message>
    <message>
        <source>Unable to write %1: %2</source>
        <translation>„%1“ kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>Unknown failure</source>
        <translation>Unbekannter Fehler</translation>
    </message>
    <message>
        <source>The field list names the column %1, which the data table lacks, so the card file cannot be opened.</source>
        <translation>Die Feldliste nennt die Spalte „%1“, die der Datentabelle fehlt, daher kann die Kartei nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Unable to read %1: %2</source>
        <translation>%1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>Line %1 is not UTF-8 text.</source>
        <translation>Zeile %1 ist kein UTF-8-Text.</translation>
    </message>
    <message>
        <source>Line %1: a quoted cell is not closed before the end of the file.</source>
        <translation>Zeile %1: Eine Zelle in Anführungszeichen wird bis zum Ende der Datei nicht geschlossen.</translation>
    </message>
    <message>
        <source>Line %1 has more cells than the card file has fields.</source>
        <translation>Zeile %1 hat mehr Zellen, als die Kartei Felder hat.</translation>
    </message>
    <message>
        <source>Line %1, field &quot;%2&quot;: &quot;%3&quot; is not a number.</source>
        <translation>Zeile %1, Feld „%2“: „%3“ ist keine Zahl.</translation>
    </message>
    <message>
        <source>Line %1, field &quot;%2&quot;: &quot;%3&quot; is not a whole number.</source>
        <translation>Zeile %1, Feld „%2“: „%3“ ist keine ganze Zahl.</translation>
    </message>
    <message>
        <source>Line %1, field &quot;%2&quot;: &quot;%3&quot; is out of range.</source>
        <translation>Zeile %1, Feld „%2“: „%3“ liegt außerhalb des Wertebereichs.</translation>
    </message>
    <message>
        <source>Line %1 holds bytes that are not %2 text.</source>
        <translation>Zeile %1 enthält Bytes, die kein %2-Text sind.</translation>
    </message>
    <message>
        <source>Line %1 begins a record longer than a card can hold.</source>
        <translation>Zeile %1 beginnt einen Datensatz, der länger ist, als eine Karte fassen kann.</translation>
    </message>
    <message>
        <source>The type was not changed: card %1 holds &quot;%3&quot; in the field &quot;%2&quot;, which is not a whole number.</source>
        <translation>Der Typ wurde nicht geändert: Karte %1 enthält im Feld „%2“ den Wert „%3“, der keine ganze Zahl ist.</translation>
    </message>
    <message>
        <source>The type was not changed: card %1 holds &quot;%3&quot; in the field &quot;%2&quot;, which is not a number.</source>
        <translation>Der Typ wurde nicht geändert: Karte %1 enthält im Feld „%2“ den Wert „%3“, der keine Zahl ist.</translation>
    </message>
    <message>
        <source>The type was not changed: card %1 holds &quot;%3&quot; in the field &quot;%2&quot;, which is out of range.</source>
        <translation>Der Typ wurde nicht geändert: Karte %1 enthält im Feld „%2“ den Wert „%3“, der außerhalb des Wertebereichs liegt.</translation>
    </message>
    <message>
        <source>Another program has changed the fields of the card file, so nothing was changed. Open the card file again to see its fields.</source>
        <translation>Ein anderes Programm hat die Felder der Kartei geändert, daher wurde nichts geändert. Öffnen Sie die Kartei erneut, um ihre Felder zu sehen.</translation>
    </message>
</context>
<context>
    <name>HelpPage</name>
    <message>
        <source>help.html</source>
        <extracomment>The help page in this language, installed beside help.html, such as help.de.html; help.html is opened where it is missing.</extracomment>
        <translation>help.de.html</translation>
    </message>
</context>
<context>
    <name>ImportCommand</name>
    <message>
        <source>Import Cards From...</source>
        <translation>Karten importieren aus …</translation>
    </message>
    <message>
        <source>Text files (*.txt *.tab *.tsv);;Comma-separated (*.csv);;Any file (*)</source>
        <translation>Textdateien (*.txt *.tab *.tsv);;Kommagetrennt (*.csv);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Data Import</source>
        <translation>Datenimport</translation>
    </message>
    <message>
        <source>Data import cancelled.</source>
        <translation>Datenimport abgebrochen.</translation>
    </message>
    <message>
        <source>Cards imported: %1</source>
        <translation>Importierte Karten: %1</translation>
    </message>
</context>
<context>
    <name>ListGrid</name>
    <message>
        <source>Undefined Row</source>
        <translation>Ungültige Zeile</translation>
    </message>
    <message>
        <source>The selected row is not valid.</source>
        <translation>Die gewählte Zeile ist ungültig.</translation>
    </message>
</context>
<context>
    <name>ProgressDialog</name>
    <message>
        <source>Cards written: %1 of %2</source>
        <translation>Geschriebene Karten: %1 von %2</translation>
    </message>
    <message>
        <source>Cards searched: %1 of %2</source>
        <translation>Durchsuchte Karten: %1 von %2</translation>
    </message>
    <message>
        <source>Cards read: %1 (%2 MB)</source>
        <translation>Gelesene Karten: %1 (%2 MB)</translation>
    </message>
</context>
<context>
    <name>QtPrompts</name>
    <message>
        <source>%1
The folder does not exist.
Please choose an existing folder.</source>
        <translation>%1
Den Ordner gibt es nicht.
Bitte wählen Sie einen vorhandenen Ordner.</translation>
    </message>
    <message>
        <source>%1
The file is read-only.
Please choose a file that can be written.</source>
        <translation>%1
Die Datei ist schreibgeschützt.
Bitte wählen Sie eine Datei, die geschrieben werden kann.</translation>
    </message>
    <message>
        <source>%1
The folder is read-only.
Please choose a file in a folder that can be written.</source>
        <translation>%1
Der Ordner ist schreibgeschützt.
Bitte wählen Sie eine Datei in einem Ordner, in den geschrieben werden kann.</translation>
    </message>
    <message>
        <source>Orvane</source>
        <translation>Orvane</translation>
    </message>
    <message>
        <source>OK carries on. Cancel ends Orvane; everything saved so far stays saved.</source>
        <translation>„OK“ macht weiter. „Abbrechen“ beendet Orvane; alles bisher Gespeicherte bleibt gespeichert.</translation>
    </message>
</context>
<context>
    <name>TCardList</name>
    <message>
        <source>Card List</source>
        <translation>Kartenliste</translation>
    </message>
    <message>
        <source>Show cards holding:</source>
        <translation>Karten zeigen mit:</translation>
    </message>
    <message>
        <source>Show cards holding</source>
        <translation>Karten zeigen mit</translation>
    </message>
    <message>
        <source>Cards</source>
        <translation>Karten</translation>
    </message>
</context>
<context>
    <name>TCardPicker</name>
    <message>
        <source>Pick A Card ...</source>
        <translation>Karte wählen …</translation>
    </message>
    <message>
        <source>Choose a number</source>
        <translation>Wählen Sie eine Nummer</translation>
    </message>
    <message>
        <source>Card number</source>
        <translation>Kartennummer</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>TDBSort</name>
    <message>
        <source>Database Sort ...</source>
        <translation>Kartei sortieren …</translation>
    </message>
    <message>
        <source>Add Sort Field:</source>
        <translation>Sortierfeld:</translation>
    </message>
    <message>
        <source>Sort Direction:</source>
        <translation>Sortierrichtung:</translation>
    </message>
    <message>
        <source>Add sort criterion</source>
        <translation>Sortierkriterium hinzufügen</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Delete sort criterion</source>
        <translation>Sortierkriterium löschen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Sort criteria</source>
        <translation>Sortierkriterien</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Sortieren</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>TDBeditor</name>
    <message>
        <source>Orvane Editor</source>
        <translation>Orvane-Editor</translation>
    </message>
    <message>
        <source>Card:</source>
        <translation>Karte:</translation>
    </message>
    <message>
        <source>Add card</source>
        <translation>Karte hinzufügen</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Delete card</source>
        <translation>Karte löschen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Copy card</source>
        <translation>Karte kopieren</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Card values</source>
        <translation>Werte der Karte</translation>
    </message>
    <message>
        <source>First card</source>
        <translation>Erste Karte</translation>
    </message>
    <message>
        <source>First</source>
        <translation>Erste</translation>
    </message>
    <message>
        <source>Previous card</source>
        <translation>Vorige Karte</translation>
    </message>
    <message>
        <source>Prev</source>
        <translation>Vorige</translation>
    </message>
    <message>
        <source>Pick a card by number</source>
        <translation>Karte nach Nummer wählen</translation>
    </message>
    <message>
        <source>Pick</source>
        <translation>Wählen</translation>
    </message>
    <message>
        <source>Next card</source>
        <translation>Nächste Karte</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Nächste</translation>
    </message>
    <message>
        <source>Last card</source>
        <translation>Letzte Karte</translation>
    </message>
    <message>
        <source>Last</source>
        <translation>Letzte</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Card</source>
        <translation>Karte</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Daten</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Add Card</source>
        <translation>Karte hinzufügen</translation>
    </message>
    <message>
        <source>Delete Card</source>
        <translation>Karte löschen</translation>
    </message>
    <message>
        <source>Copy Card</source>
        <translation>Karte kopieren</translation>
    </message>
    <message>
        <source>Export ...</source>
        <translation>Exportieren …</translation>
    </message>
    <message>
        <source>Sort ...</source>
        <translation>Sortieren …</translation>
    </message>
    <message>
        <source>Unsort ...</source>
        <translation>Sortierung aufheben …</translation>
    </message>
    <message>
        <source>View Sort ...</source>
        <translation>Sortierung anzeigen …</translation>
    </message>
    <message>
        <source>Find ...</source>
        <translation>Suchen …</translation>
    </message>
    <message>
        <source>Import ...</source>
        <translation>Importieren …</translation>
    </message>
    <message>
        <source>Card List ...</source>
        <translation>Kartenliste …</translation>
    </message>
    <message>
        <source>Fields ...</source>
        <translation>Felder …</translation>
    </message>
</context>
<context>
    <name>TFieldChanger</name>
    <message>
        <source>Change Fields</source>
        <translation>Felder ändern</translation>
    </message>
    <message>
        <source>Fields</source>
        <translation>Felder</translation>
    </message>
    <message>
        <source>Field Name</source>
        <translation>Feldname</translation>
    </message>
    <message>
        <source>Field Type</source>
        <translation>Feldtyp</translation>
    </message>
    <message>
        <source>Field name</source>
        <translation>Feldname</translation>
    </message>
    <message>
        <source>Field type</source>
        <translation>Feldtyp</translation>
    </message>
    <message>
        <source>Add Field</source>
        <translation>Feld hinzufügen</translation>
    </message>
    <message>
        <source>Rename Field</source>
        <translation>Feld umbenennen</translation>
    </message>
    <message>
        <source>Change Type</source>
        <translation>Typ ändern</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>Nach unten</translation>
    </message>
    <message>
        <source>Delete Field</source>
        <translation>Feld löschen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>TFieldCreator</name>
    <message>
        <source>Orvane Field Creator</source>
        <translation>Orvane – Felder anlegen</translation>
    </message>
    <message>
        <source>Create Database Fields:</source>
        <translation>Felder der Kartei anlegen:</translation>
    </message>
    <message>
        <source>Field name</source>
        <translation>Feldname</translation>
    </message>
    <message>
        <source>Field type</source>
        <translation>Feldtyp</translation>
    </message>
    <message>
        <source>Add Field</source>
        <translation>Feld hinzufügen</translation>
    </message>
    <message>
        <source>Delete Field</source>
        <translation>Feld löschen</translation>
    </message>
    <message>
        <source>Finished</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>Fields</source>
        <translation>Felder</translation>
    </message>
    <message>
        <source>Field Name</source>
        <translation>Feldname</translation>
    </message>
    <message>
        <source>Field Type</source>
        <translation>Feldtyp</translation>
    </message>
    <message>
        <source>From File ...</source>
        <translation>Aus Datei …</translation>
    </message>
    <message>
        <source>Change Field</source>
        <translation>Feld ändern</translation>
    </message>
</context>
<context>
    <name>TFieldsFromFile</name>
    <message>
        <source>Fields From File</source>
        <translation>Felder aus Datei</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Separator</source>
        <translation>Trennzeichen</translation>
    </message>
    <message>
        <source>Tab</source>
        <translation>Tabulator</translation>
    </message>
    <message>
        <source>Comma</source>
        <translation>Komma</translation>
    </message>
    <message>
        <source>Semicolon</source>
        <translation>Semikolon</translation>
    </message>
    <message>
        <source>Encoding</source>
        <translation>Zeichenkodierung</translation>
    </message>
    <message>
        <source>First line holds field names</source>
        <translation>Erste Zeile enthält Feldnamen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>TFindDialog</name>
    <message>
        <source>Find Card</source>
        <translation>Karte suchen</translation>
    </message>
    <message>
        <source>Find what:</source>
        <translation>Suchen nach:</translation>
    </message>
    <message>
        <source>Find what</source>
        <translation>Suchen nach</translation>
    </message>
    <message>
        <source>Find Next</source>
        <translation>Weitersuchen</translation>
    </message>
    <message>
        <source>In field:</source>
        <translation>Im Feld:</translation>
    </message>
    <message>
        <source>In field</source>
        <translation>Im Feld</translation>
    </message>
    <message>
        <source>Find Previous</source>
        <translation>Rückwärts suchen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>TImportCards</name>
    <message>
        <source>Import Cards</source>
        <translation>Karten importieren</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Separator</source>
        <translation>Trennzeichen</translation>
    </message>
    <message>
        <source>Tab</source>
        <translation>Tabulator</translation>
    </message>
    <message>
        <source>Comma</source>
        <translation>Komma</translation>
    </message>
    <message>
        <source>Semicolon</source>
        <translation>Semikolon</translation>
    </message>
    <message>
        <source>First line holds field names</source>
        <translation>Erste Zeile enthält Feldnamen</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Encoding</source>
        <translation>Zeichenkodierung</translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <source>Filing cabinet</source>
        <translation>Karteischrank</translation>
    </message>
    <message>
        <source>New Database</source>
        <translation>Neue Kartei</translation>
    </message>
    <message>
        <source>Open Database</source>
        <translation>Kartei öffnen</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Opens the help page in your web browser</source>
        <translation>Öffnet die Hilfeseite in Ihrem Webbrowser</translation>
    </message>
</context>
<context>
    <name>orvane::Announcer</name>
    <message>
        <source>%1. %2</source>
        <translation>%1. %2</translation>
    </message>
</context>
<context>
    <name>orvane::RowDescription</name>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
</context>
<context>
    <name>orvane::TCardList</name>
    <message>
        <source>Reading the cards: %1% ...</source>
        <translation>Karten lesen: %1 % …</translation>
    </message>
    <message>
        <source>Searching: %1% ...</source>
        <translation>Suche: %1 % …</translation>
    </message>
    <message>
        <source>%1 of %2 cards</source>
        <translation>%1 von %2 Karten</translation>
    </message>
</context>
<context>
    <name>orvane::TDBSort</name>
    <message>
        <source>Decreasing</source>
        <translation>Absteigend</translation>
    </message>
    <message>
        <source>Increasing</source>
        <translation>Aufsteigend</translation>
    </message>
    <message>
        <source>Delete Sort Criteria</source>
        <translation>Sortierkriterium löschen</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this criteria?</source>
        <translation>Möchten Sie dieses Sortierkriterium wirklich löschen?</translation>
    </message>
</context>
<context>
    <name>orvane::TDBeditor</name>
    <message>
        <source>Card %1 of %2</source>
        <translation>Karte %1 von %2</translation>
    </message>
    <message>
        <source>Choose a number from 1 to %1</source>
        <translation>Wählen Sie eine Nummer von 1 bis %1</translation>
    </message>
    <message>
        <source>Delete Card...</source>
        <translation>Karte löschen …</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this card?</source>
        <translation>Möchten Sie diese Karte wirklich löschen?</translation>
    </message>
    <message>
        <source>Data Sort</source>
        <translation>Sortieren</translation>
    </message>
    <message>
        <source>No data to sort.</source>
        <translation>Es gibt nichts zu sortieren.</translation>
    </message>
    <message>
        <source>Sort Key</source>
        <translation>Sortierfeld</translation>
    </message>
    <message>
        <source>Sort Direction</source>
        <translation>Sortierrichtung</translation>
    </message>
    <message>
        <source>Remove Data Sorting...</source>
        <translation>Sortierung aufheben …</translation>
    </message>
    <message>
        <source>The database is already unsorted. There is nothing to do.</source>
        <translation>Die Kartei ist bereits unsortiert. Es gibt nichts zu tun.</translation>
    </message>
    <message>
        <source>Are you sure you want to remove the database sorting?</source>
        <translation>Möchten Sie die Sortierung der Kartei wirklich aufheben?</translation>
    </message>
    <message>
        <source>Database Sort Criteria</source>
        <translation>Sortierkriterien der Kartei</translation>
    </message>
    <message>
        <source>The database is currently unsorted.</source>
        <translation>Die Kartei ist zurzeit unsortiert.</translation>
    </message>
    <message>
        <source>The database is currently sorted using:

</source>
        <translation>Die Kartei ist zurzeit sortiert nach:

</translation>
    </message>
    <message>
        <source>%1 : %2
</source>
        <translation>%1: %2
</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Wert</translation>
    </message>
    <message>
        <source>Find Card</source>
        <translation>Karte suchen</translation>
    </message>
    <message>
        <source>Card Removed</source>
        <translation>Karte entfernt</translation>
    </message>
    <message>
        <source>The card you edited was removed by another program. Keep your edits as a new card?</source>
        <translation>Die Karte, die Sie bearbeitet haben, wurde von einem anderen Programm entfernt. Ihre Änderungen als neue Karte behalten?</translation>
    </message>
    <message>
        <source>Change Fields</source>
        <translation>Felder ändern</translation>
    </message>
</context>
<context>
    <name>orvane::TFieldChanger</name>
    <message>
        <source>Delete Field</source>
        <translation>Feld löschen</translation>
    </message>
    <message>
        <source>A card file keeps at least one field.</source>
        <translation>Eine Kartei behält mindestens ein Feld.</translation>
    </message>
    <message>
        <source>Delete the field &quot;%1&quot;? No card holds a value in it.</source>
        <translation>Das Feld „%1“ löschen? Keine Karte enthält darin einen Wert.</translation>
    </message>
    <message>
        <source>Delete the field &quot;%1&quot;? 1 card holds a value in it; it will be lost.</source>
        <translation>Das Feld „%1“ löschen? 1 Karte enthält darin einen Wert; er geht verloren.</translation>
    </message>
    <message>
        <source>Delete the field &quot;%1&quot;? %2 cards hold a value in it; they will be lost.</source>
        <translation>Das Feld „%1“ löschen? %2 Karten enthalten darin einen Wert; sie gehen verloren.</translation>
    </message>
</context>
<context>
    <name>orvane::TFieldCreator</name>
    <message>
        <source>TEXT</source>
        <extracomment>A field type: any text.</extracomment>
        <translation>Text</translation>
    </message>
    <message>
        <source>INTEGER</source>
        <extracomment>A field type: a whole number.</extracomment>
        <translation>Ganzzahl</translation>
    </message>
    <message>
        <source>REAL</source>
        <extracomment>A field type: a number that may have decimals.</extracomment>
        <translation>Kommazahl</translation>
    </message>
    <message>
        <source>Invalid Field Name</source>
        <translation>Ungültiger Feldname</translation>
    </message>
    <message>
        <source>Please enter a valid field name.</source>
        <translation>Bitte geben Sie einen gültigen Feldnamen ein.</translation>
    </message>
    <message>
        <source>Fields From File</source>
        <translation>Felder aus Datei</translation>
    </message>
    <message>
        <source>Field %1</source>
        <extracomment>The name of a field taken from a text file&apos;s column that has no name.</extracomment>
        <translation>Feld %1</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a file saved on a disk. A new card file reads its fields and then its cards from the file, so it must be one.</source>
        <translation>„%1“ ist keine auf einem Datenträger gespeicherte Datei. Eine neue Kartei liest erst ihre Felder und dann ihre Karten aus der Datei, daher muss sie eine sein.</translation>
    </message>
</context>
<context>
    <name>orvane::TFindDialog</name>
    <message>
        <source>Any field</source>
        <translation>Alle Felder</translation>
    </message>
    <message>
        <source>Continued from the first card.</source>
        <translation>Ab der ersten Karte weitergesucht.</translation>
    </message>
    <message>
        <source>Continued from the last card.</source>
        <translation>Ab der letzten Karte weitergesucht.</translation>
    </message>
    <message>
        <source>No card holds &quot;%1&quot;.</source>
        <translation>Keine Karte enthält „%1“.</translation>
    </message>
    <message>
        <source>%1. %2</source>
        <translation>%1. %2</translation>
    </message>
</context>
<context>
    <name>orvane::TMainForm</name>
    <message>
        <source>Orvane (*.orvn *.orvane);;All Files (*)</source>
        <translation>Orvane (*.orvn *.orvane);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Create Database Alert</source>
        <translation>Kartei anlegen</translation>
    </message>
    <message>
        <source>Field creation was cancelled.
The database will not be created.</source>
        <translation>Das Anlegen der Felder wurde abgebrochen.
Die Kartei wird nicht angelegt.</translation>
    </message>
    <message>
        <source>There are no fields defined.
The database will not be created.</source>
        <translation>Es sind keine Felder festgelegt.
Die Kartei wird nicht angelegt.</translation>
    </message>
    <message>
        <source>Invalid Orvane Database</source>
        <translation>Ungültige Orvane-Kartei</translation>
    </message>
    <message>
        <source>The database is not a valid Orvane database.</source>
        <translation>Die Datei ist keine gültige Orvane-Kartei.</translation>
    </message>
    <message>
        <source>The database was not created.</source>
        <translation>Die Kartei wurde nicht angelegt.</translation>
    </message>
    <message>
        <source>New Database</source>
        <translation>Neue Kartei</translation>
    </message>
    <message>
        <source>The import was cancelled.</source>
        <translation>Der Import wurde abgebrochen.</translation>
    </message>
</context>
<context>
    <name>orvane::TextFilePreview</name>
    <message>
        <source>Unicode (UTF-8)</source>
        <translation>Unicode (UTF-8)</translation>
    </message>
    <message>
        <source>Unicode (UTF-16)</source>
        <translation>Unicode (UTF-16)</translation>
    </message>
    <message>
        <source>Unicode (UTF-16LE)</source>
        <translation>Unicode (UTF-16LE)</translation>
    </message>
    <message>
        <source>Unicode (UTF-16BE)</source>
        <translation>Unicode (UTF-16BE)</translation>
    </message>
    <message>
        <source>Western Europe (Windows-1252/Latin-1)</source>
        <translation>Westeuropäisch (Windows-1252/Latin-1)</translation>
    </message>
    <message>
        <source>Western Europe (ISO-8859-15/Latin-9)</source>
        <translation>Westeuropäisch (ISO-8859-15/Latin-9)</translation>
    </message>
    <message>
        <source>Western Europe (Mac Roman)</source>
        <translation>Westeuropäisch (Mac Roman)</translation>
    </message>
    <message>
        <source>Western Europe (DOS/IBM850)</source>
        <translation>Westeuropäisch (DOS/IBM850)</translation>
    </message>
    <message>
        <source>Central Europe (Windows-1250)</source>
        <translation>Mitteleuropäisch (Windows-1250)</translation>
    </message>
    <message>
        <source>Central Europe (ISO-8859-2/Latin-2)</source>
        <translation>Mitteleuropäisch (ISO-8859-2/Latin-2)</translation>
    </message>
    <message>
        <source>Baltic (Windows-1257)</source>
        <translation>Baltisch (Windows-1257)</translation>
    </message>
    <message>
        <source>Baltic (ISO-8859-13)</source>
        <translation>Baltisch (ISO-8859-13)</translation>
    </message>
    <message>
        <source>Cyrillic (Windows-1251)</source>
        <translation>Kyrillisch (Windows-1251)</translation>
    </message>
    <message>
        <source>Cyrillic (KOI8-R)</source>
        <translation>Kyrillisch (KOI8-R)</translation>
    </message>
    <message>
        <source>Cyrillic (KOI8-U)</source>
        <translation>Kyrillisch (KOI8-U)</translation>
    </message>
    <message>
        <source>Cyrillic (ISO-8859-5)</source>
        <translation>Kyrillisch (ISO-8859-5)</translation>
    </message>
    <message>
        <source>Cyrillic (DOS/IBM866)</source>
        <translation>Kyrillisch (DOS/IBM866)</translation>
    </message>
    <message>
        <source>Greek (Windows-1253)</source>
        <translation>Griechisch (Windows-1253)</translation>
    </message>
    <message>
        <source>Greek (ISO-8859-7)</source>
        <translation>Griechisch (ISO-8859-7)</translation>
    </message>
    <message>
        <source>Turkish (Windows-1254)</source>
        <translation>Türkisch (Windows-1254)</translation>
    </message>
    <message>
        <source>Turkish (ISO-8859-9/Latin-5)</source>
        <translation>Türkisch (ISO-8859-9/Latin-5)</translation>
    </message>
    <message>
        <source>Hebrew (Windows-1255)</source>
        <translation>Hebräisch (Windows-1255)</translation>
    </message>
    <message>
        <source>Hebrew (ISO-8859-8)</source>
        <translation>Hebräisch (ISO-8859-8)</translation>
    </message>
    <message>
        <source>Arabic (Windows-1256)</source>
        <translation>Arabisch (Windows-1256)</translation>
    </message>
    <message>
        <source>Arabic (ISO-8859-6)</source>
        <translation>Arabisch (ISO-8859-6)</translation>
    </message>
    <message>
        <source>Vietnamese (Windows-1258)</source>
        <translation>Vietnamesisch (Windows-1258)</translation>
    </message>
    <message>
        <source>Thai (Windows-874)</source>
        <translation>Thailändisch (Windows-874)</translation>
    </message>
    <message>
        <source>Japanese (Shift_JIS)</source>
        <translation>Japanisch (Shift_JIS)</translation>
    </message>
    <message>
        <source>Japanese (EUC-JP)</source>
        <translation>Japanisch (EUC-JP)</translation>
    </message>
    <message>
        <source>Japanese (ISO-2022-JP)</source>
        <translation>Japanisch (ISO-2022-JP)</translation>
    </message>
    <message>
        <source>Chinese, Simplified (GB18030/GBK)</source>
        <translation>Chinesisch, vereinfacht (GB18030/GBK)</translation>
    </message>
    <message>
        <source>Chinese, Traditional (Big5)</source>
        <translation>Chinesisch, traditionell (Big5)</translation>
    </message>
    <message>
        <source>Chinese, Traditional (Big5-HKSCS)</source>
        <translation>Chinesisch, traditionell (Big5-HKSCS)</translation>
    </message>
    <message>
        <source>Korean (EUC-KR)</source>
        <translation>Koreanisch (EUC-KR)</translation>
    </message>
</context>
</TS>
