#include "printing/cups_client.h"

#include <cups/cups.h>

namespace printing {

namespace {

QString unreachable()
{
    return QStringLiteral("il servizio di stampa non risponde");
}

// A connection to the scheduler, closed however the caller leaves. Connecting waits at most
// connectMs; every answer awaited afterwards at most answerMs.
struct Connection {
    http_t *http = nullptr;
    explicit Connection(const CupsTimeouts &t)
    {
        http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                            t.connectMs, nullptr);
        if (http)
            // Returning 0 from the callback gives up when the time is up.
            httpSetTimeout(http, t.answerMs / 1000.0, [](http_t *, void *) { return 0; }, nullptr);
    }
    ~Connection()
    {
        if (http)
            httpClose(http);
    }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;
};

QString lastError()
{
    const char *text = cupsLastErrorString();
    return text ? QString::fromUtf8(text) : QString();
}

// A refusal of the scheduler in words for the user.
QString refusal(const QString &queue)
{
    switch (cupsLastError()) {
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
        return QStringLiteral("la coda di stampa \"%1\" non accetta lavori").arg(queue);
    case IPP_STATUS_ERROR_NOT_FOUND:
        return QStringLiteral("la stampante \"%1\" non è più installata").arg(queue);
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
    case IPP_STATUS_ERROR_INTERNAL:
        if (lastError().contains(QLatin1String("timed out"), Qt::CaseInsensitive))
            return unreachable();
        break;
    default:
        break;
    }
    const QString why = lastError();
    return why.isEmpty() ? QStringLiteral("il lavoro di stampa non è stato accettato")
                         : QStringLiteral("il lavoro di stampa non è stato accettato (%1)").arg(why);
}

} // namespace

QueueList listQueues(const CupsTimeouts &timeouts)
{
    QueueList list;
    const Connection c(timeouts);
    if (!c.http) {
        list.reason = unreachable();
        return list;
    }
    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests2(c.http, &dests);
    // No queue at all and an error: the scheduler was not heard.
    if (count == 0 && cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE
        && cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND) {
        list.reason = unreachable();
        cupsFreeDests(count, dests);
        return list;
    }
    list.reached = true;
    for (int i = 0; i < count; ++i) {
        const cups_dest_t &d = dests[i];
        // Instances are a client's own presets of a queue, not queues of their own.
        if (d.instance)
            continue;
        const QString name = QString::fromUtf8(d.name);
        list.names << name;
        if (d.is_default)
            list.defaultName = name;
        if (const char *media = cupsGetOption("media", d.num_options, d.options))
            list.paper.insert(name, QString::fromUtf8(media));
    }
    cupsFreeDests(count, dests);
    return list;
}

Submission submitPdf(const QString &queue, const QString &title, const QByteArray &pdf,
                     const QString &media, const CupsTimeouts &timeouts)
{
    Submission s;
    const Connection c(timeouts);
    if (!c.http) {
        s.reason = unreachable();
        return s;
    }
    const QByteArray name = queue.toUtf8();
    const QByteArray document = title.toUtf8();
    cups_option_t *options = nullptr;
    int count = 0;
    count = cupsAddOption("print-color-mode", "color", count, &options);
    const QByteArray paper = media.toUtf8();
    if (!paper.isEmpty())
        count = cupsAddOption("media", paper.constData(), count, &options);
    s.jobId = cupsCreateJob(c.http, name.constData(), document.constData(), count, options);
    cupsFreeOptions(count, options);
    if (s.jobId <= 0) {
        s.reason = refusal(queue);
        return s;
    }
    if (cupsStartDocument(c.http, name.constData(), s.jobId, document.constData(), CUPS_FORMAT_PDF, 1)
        != HTTP_STATUS_CONTINUE) {
        s.reason = refusal(queue);
        return s;
    }
    if (cupsWriteRequestData(c.http, pdf.constData(), size_t(pdf.size())) != HTTP_STATUS_CONTINUE) {
        cupsFinishDocument(c.http, name.constData());
        s.reason = refusal(queue);
        return s;
    }
    if (cupsFinishDocument(c.http, name.constData()) > IPP_STATUS_OK_EVENTS_COMPLETE) {
        s.reason = refusal(queue);
        return s;
    }
    s.accepted = true;
    return s;
}

} // namespace printing
