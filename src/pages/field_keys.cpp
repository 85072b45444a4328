/*
 * Builds two fixed tables that tie the dotted name of a field in the declaration to how its value
 * is read and written: how many boxes hold it, what joins their texts, what form it takes, and
 * what it means in Italian. Three small helpers fill the rows, one for each scope, so a row states
 * only what differs from a plain one-box text. Each table is made when first asked for and then
 * shared, unchanged, by its callers. The name lookup goes through both tables and hands out
 * pointers into them, while the block lookup gives the name that opens a repeated block.
 */
#include "pages/field_keys.h"

namespace pages {

namespace {

// The number of boxes and the joiner come before the form here, because values of this scope may
// need a separator: the birth date passes 3, "/" and Date, so boxes holding 1, 1 and 80 read as
// "1/1/80".
FieldKey once(const char *name, const char *meaning, int boxes = 1, const char *joiner = "",
              KeyForm form = KeyForm::Text)
{
    // Values go in by position and must follow the member order of FieldKey. Meanings are decoded
    // as UTF-8 because some hold accented letters, as in "qualità", which Latin-1 would turn into
    // two wrong characters; names are plain ASCII.
    return {QString::fromLatin1(name), KeyScope::Declaration, boxes, QString::fromLatin1(joiner), form,
            QString::fromUtf8(meaning)};
}

// The form comes before the number of boxes, the reverse of once(), since amounts and decimals
// give a form and keep the single box.
FieldKey perBlock(const char *name, const char *meaning, KeyForm form = KeyForm::Text, int boxes = 1)
{
    // No joiner: the two digits of a month count run together, so "0" and "6" read as "06" before
    // the Count form makes it "6".
    return {QString::fromLatin1(name), KeyScope::Property, boxes, QString(), form, QString::fromUtf8(meaning)};
}

// Takes its arguments in the same order as perBlock(); only the scope differs.
FieldKey perCoOwner(const char *name, const char *meaning, KeyForm form = KeyForm::Text, int boxes = 1)
{
    return {QString::fromLatin1(name), KeyScope::CoOwner, boxes, QString(), form, QString::fromUtf8(meaning)};
}

} // namespace

// Holds keys of two scopes in one list, so a caller that wants only one kind must look at each
// key's scope.
const QVector<FieldKey> &fieldKeys()
{
    // Built once, on the first call, and const from then on, so references and pointers to its
    // entries stay good while the program runs. The entry immobile.numero_ordine must stay spelled
    // as kBlockKey is: the compiler does not check that the two agree.
    static const QVector<FieldKey> keys = {
        once("contribuente.codice_fiscale", "Codice fiscale del contribuente"),
        once("contribuente.cognome", "Cognome, denominazione o ragione sociale del contribuente"),
        once("contribuente.nome", "Nome del contribuente"),
        once("contribuente.data_nascita", "Data di nascita del contribuente (giorno/mese/anno)", 3, "/", KeyForm::Date),
        once("contribuente.sesso", "Sesso del contribuente (M o F)"),
        once("contribuente.comune_nascita", "Comune (o Stato estero) di nascita del contribuente"),
        once("contribuente.provincia_nascita", "Provincia di nascita del contribuente"),
        once("contribuente.telefono", "Telefono del contribuente (prefisso/numero)", 2, "/"),
        once("contribuente.domicilio", "Domicilio fiscale del contribuente: frazione, via, numero civico"),
        once("contribuente.cap", "C.A.P. del domicilio fiscale del contribuente"),
        once("contribuente.comune", "Comune del domicilio fiscale del contribuente"),
        once("contribuente.provincia", "Provincia del domicilio fiscale del contribuente"),
        once("denunciante.codice_fiscale", "Codice fiscale del denunciante, se diverso dal contribuente"),
        once("denunciante.carica", "Natura della carica del denunciante"),
        once("denunciante.cognome_nome", "Cognome e nome del denunciante"),
        once("denunciante.domicilio", "Domicilio fiscale del denunciante"),
        once("denunciante.cap", "C.A.P. del domicilio fiscale del denunciante"),
        once("denunciante.comune", "Comune del domicilio fiscale del denunciante"),
        once("denunciante.provincia", "Provincia del domicilio fiscale del denunciante"),

        perBlock("immobile.numero_ordine", "Numero d'ordine progressivo dell'immobile"),
        perBlock("immobile.caratteristiche", "Caratteristiche (riquadro 1): da 1 a 4"),
        perBlock("immobile.indirizzo", "Indirizzo dell'immobile (riquadro 2)"),
        perBlock("immobile.sezione", "Sezione catastale (riquadro 3)"),
        perBlock("immobile.foglio", "Foglio catastale (riquadro 4)"),
        perBlock("immobile.particella", "Particella catastale (riquadro 5)"),
        perBlock("immobile.subalterno", "Subalterno (riquadro 6)"),
        perBlock("immobile.categoria", "Categoria catastale o qualità (riquadro 7)"),
        perBlock("immobile.classe", "Classe (riquadro 8)"),
        perBlock("immobile.protocollo_accatastamento",
                 "Numero di protocollo della domanda di accatastamento (riquadro 9)"),
        perBlock("immobile.anno_accatastamento", "Anno della domanda di accatastamento (riquadro 10)"),
        perBlock("immobile.storico", "Immobile storico (riquadro 11): SI o NO"),
        perBlock("immobile.valore", "Valore dell'immobile (riquadro 12)", KeyForm::Amount),
        perBlock("immobile.valore_provvisorio", "Valore provvisorio (riquadro 13): SI o NO"),
        perBlock("immobile.percentuale_possesso", "Percentuale di possesso (riquadro 14)", KeyForm::Decimal),
        perBlock("immobile.mesi_possesso", "Mesi di possesso (riquadro 15)", KeyForm::Count, 2),
        perBlock("immobile.mesi_esclusione", "Mesi di esclusione o esenzione (riquadro 16)", KeyForm::Count, 2),
        perBlock("immobile.mesi_riduzione", "Mesi di riduzione (riquadro 17)", KeyForm::Count, 2),
        perBlock("immobile.detrazione_abitazione_principale",
                 "Importo della detrazione per l'abitazione principale (riquadro 18)", KeyForm::Amount),
        perBlock("immobile.posseduto", "Posseduto al 31 dicembre (riquadro 19): SI o NO"),
        perBlock("immobile.escluso_esente", "Escluso o esente al 31 dicembre (riquadro 20): SI o NO"),
        perBlock("immobile.riduzione", "Riduzione al 31 dicembre (riquadro 21): SI o NO"),
        perBlock("immobile.abitazione_principale", "Abitazione principale al 31 dicembre (riquadro 22): SI o NO"),
        perBlock("immobile.titolo", "Estremi del titolo: acquisto o cessione (riquadri 23 e 24)"),
        perBlock("immobile.estremi_titolo", "Estremi del titolo: ufficio di registrazione o atto"),
    };
    return keys;
}

// These blocks open at the tax code, not at numero_ordine as the property blocks do; here that key
// only says which property the co-ownership refers to.
const QVector<FieldKey> &coOwnerKeys()
{
    // Several names repeat a property's after the dot, such as mesi_possesso; the prefix before it
    // keeps them apart in a lookup by name.
    static const QVector<FieldKey> keys = {
        perCoOwner("contitolare.codice_fiscale", "Codice fiscale del contitolare"),
        perCoOwner("contitolare.numero_ordine", "Numero d'ordine dell'immobile cui si riferisce la contitolarità"),
        perCoOwner("contitolare.domicilio", "Domicilio fiscale del contitolare: via, piazza, numero civico"),
        perCoOwner("contitolare.cap", "C.A.P. del domicilio fiscale del contitolare"),
        perCoOwner("contitolare.comune", "Comune del domicilio fiscale del contitolare"),
        perCoOwner("contitolare.percentuale_possesso", "Percentuale di possesso del contitolare", KeyForm::Decimal),
        perCoOwner("contitolare.mesi_possesso", "Mesi di possesso del contitolare", KeyForm::Count, 2),
        perCoOwner("contitolare.detrazione_abitazione_principale",
                   "Importo della detrazione per l'abitazione principale del contitolare", KeyForm::Amount),
        perCoOwner("contitolare.posseduto", "Posseduto al 31 dicembre dal contitolare: SI o NO"),
        perCoOwner("contitolare.escluso_esente", "Escluso o esente al 31 dicembre per il contitolare: SI o NO"),
        perCoOwner("contitolare.riduzione", "Riduzione al 31 dicembre per il contitolare: SI o NO"),
        perCoOwner("contitolare.abitazione_principale",
                   "Abitazione principale del contitolare al 31 dicembre: SI o NO"),
    };
    return keys;
}

// Compares whole names, case included. The result points into a shared table, so the caller must
// not delete it.
const FieldKey *findFieldKey(QStringView name)
{
    // Both tables are built here on first use, even when the name is in the first. Names should
    // stay unique across the two, as the earlier entry would hide a later one.
    for (const QVector<FieldKey> *list : {&fieldKeys(), &coOwnerKeys()})
        for (const FieldKey &key : *list)
            if (key.name == name)
                return &key;
    // An empty name ends here too, since no entry has one.
    return nullptr;
}

// The view returned looks at a constant array, so it may be kept without a copy.
QStringView blockKeyOf(KeyScope scope)
{
    // Any scope but CoOwner gets the property's key, Declaration included, so a caller must deal
    // with keys that lie in no block before asking.
    return scope == KeyScope::CoOwner ? QStringView(kCoOwnerBlockKey) : QStringView(kBlockKey);
}

} // namespace pages
