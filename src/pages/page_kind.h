#pragma once
// The kinds of page a declaration is made of, each registered once: the front, typed once and
// the same on every model, and the back, one sheet per model (a model is the front with one back
// sheet; the back holds three properties). What tells one kind from another — its definition
// file, its rules (named in the definition), its key in a declaration file, where it lands on
// paper — is here and in the kind's own files; code that works on a declaration goes through its
// pages in order and asks their kind, never which page it is.

#include <QString>
#include <QVector>

namespace pages {

class PageModel;

struct PageKind {
    // Position among the kinds, which is also the order of the kinds' pages in a declaration.
    int index = 0;
    // Its key in a declaration file: "pagina1".
    QString fileKey;
    // "Fronte", "Retro": in print job names, the window list, the status line.
    QString name;
    // What a declaration file's messages call it: "pagina 1".
    QString fileName;
    QString definitionPath;
    // Where the page lands on paper, in printer units.
    double printDx = 0, printDy = 0;
    // A sheet of its own in every model; otherwise one page serves every model.
    bool perModel = false;
};

// The most models a declaration holds: its box "TOTALE MODELLI UTILIZZATI N." has two digits.
inline constexpr int kMostModels = 99;

// The kinds, in their order.
const QVector<PageKind> &pageKinds();
const PageKind &frontKind();
const PageKind &backKind();

// The pages of one declaration, in order: the pages of each kind, the kinds in their order, the
// sheets of a kind in the order of their models. Every kind has at least one page.
class PageList {
public:
    virtual ~PageList() = default;
    virtual int pageCount() const = 0;
    virtual PageModel &page(int index) = 0;
    virtual const PageKind &kindOf(int index) const = 0;

    // How many models the declaration holds: the sheets of a kind that has one per model.
    int models() const;
    // The page of `kind` in model `model` (1-based); a kind with one page for every model gives
    // that page. -1 when there is none.
    int pageOf(const PageKind &kind, int model) const;
    // Which model a page belongs to (1-based); 0 for a page every model shares.
    int modelOf(int index) const;
    // "Fronte", "Retro – modello 2 di 3" (the model only when there are two or more).
    QString describe(int index) const;
    // The same for a page of `kind` in model `model` of `total`.
    static QString describe(const PageKind &kind, int model, int total);
};

} // namespace pages
