import QtQuick

// "/privacy".
LegalPage {
    objectName: "privacyScreen"
    title: "Privacy Policy"
    tagline: "Your Privacy, Our Priority"
    sections: [
        { title: "How We Collect Information", text: "We collect the information you give us, such as your name, email address and business details, when you register and while you use Pazuno." },
        { title: "How We Use Your Information", text: "We use it to provide and improve the service, to communicate with you and to keep your account secure." },
        { title: "Data Sharing", text: "We never sell or rent your personal data. We may share it with trusted service providers who help us run the platform, under strict confidentiality agreements." },
        { title: "Data Security", text: "We use industry-standard measures to protect your data from unauthorised access, alteration or disclosure." },
        { title: "Cookies", text: "We use cookies to improve your experience. You can control them in your browser's settings." },
        { title: "Your Rights", text: "You may access, correct or delete your personal data at any time through our contact page." },
        { title: "Changes to This Policy", text: "We may update this policy from time to time. We will tell you about significant changes by email or by a notice on the platform." }
    ]
}
