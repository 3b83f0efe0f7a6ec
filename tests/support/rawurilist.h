// Drag or clipboard data as the platform delivers it from another program: a
// URL list's bytes as they came. QMimeData::setData and setUrls would parse
// the list into URLs in this process and write them out again.
#pragma once

#include <QByteArray>
#include <QMimeData>
#include <QStringList>
#include <QVariant>
#include <utility>

class TRawUriList : public QMimeData {
public:
    explicit TRawUriList(QByteArray bytes) : FBytes(std::move(bytes)) {}
    QStringList formats() const override { return {QStringLiteral("text/uri-list")}; }

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType) const override
    {
        return mimeType == QStringLiteral("text/uri-list") ? QVariant(FBytes) : QVariant();
    }

private:
    QByteArray FBytes;
};
