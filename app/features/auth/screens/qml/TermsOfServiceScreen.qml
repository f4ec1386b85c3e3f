import QtQuick

// "/terms".
LegalPage {
    objectName: "termsScreen"
    title: "Terms & Conditions"
    tagline: "Your Business, Our Commitment"
    sections: [
        { title: "Acceptance of Terms", text: "By using Pazuno you agree to these terms. Please read them before you use the service." },
        { title: "Use of Service", text: "Pazuno is a business-management platform for Nigerian businesses. You may use it only lawfully and under these terms." },
        { title: "Account Responsibility", text: "Keep your account's credentials confidential. You are responsible for everything done under your account." },
        { title: "Intellectual Property", text: "The content, trademarks and data on the platform belong to Pazuno and may not be reproduced without our prior written permission." },
        { title: "Limitation of Liability", text: "Pazuno is not liable for indirect, incidental or consequential damages arising from your use of the platform." },
        { title: "Changes to Terms", text: "We may update these terms at any time. Continuing to use Pazuno after a change means you accept it." },
        { title: "Contact", text: "Questions about these terms can be sent to us through our contact page." }
    ]
}
